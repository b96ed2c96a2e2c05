/*
 * Binds the scene-data name "NavMeshAgent" to its component type in the registry.
 */
#include "engine/nav/NavigationComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/nav/NavMeshAgent.h"

namespace engine {

void RegisterNavigationComponents(ComponentRegistry& registry) {
    registry.Register<NavMeshAgent>("NavMeshAgent");
}

} // namespace engine
