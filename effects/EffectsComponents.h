#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Registers the reward effects' components with the data loader.
void RegisterEffectsComponents(engine::ComponentRegistry& registry);

} // namespace game
