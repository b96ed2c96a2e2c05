#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Registers the level run's components with the data loader.
void RegisterLevelComponents(engine::ComponentRegistry& registry);

} // namespace game
