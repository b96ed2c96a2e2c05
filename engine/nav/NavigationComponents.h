#pragma once

namespace engine {

class ComponentRegistry;

// Registers the navigation components that scene data may name ("NavMeshAgent"); the program
// calls it once at start-up with the other Register...Components.
void RegisterNavigationComponents(ComponentRegistry& registry);

} // namespace engine
