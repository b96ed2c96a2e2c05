/*
 * Binds each analytics component type to a name string equal to its class name; the registry stays
 * the caller's.
 */
#include "analytics/AnalyticsComponents.h"

#include "analytics/DataLogScript.h"
#include "analytics/PublishSDKManager.h"
#include "engine/data/ComponentRegistry.h"

namespace game {

void RegisterAnalyticsComponents(engine::ComponentRegistry& registry) {
    registry.Register<PublishSDKManager>("PublishSDKManager");
    registry.Register<DataLogScript>("DataLogScript");
}

} // namespace game
