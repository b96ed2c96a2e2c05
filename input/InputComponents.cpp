#include "input/InputComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "input/GlobalTouchManager3.h"

namespace game {

void RegisterInputComponents(engine::ComponentRegistry& registry) {
    registry.Register<GlobalTouchManager3>("GlobalTouchManager3");
}

} // namespace game
