#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Registers the touch and camera components with the data loader.
void RegisterInputComponents(engine::ComponentRegistry& registry);

} // namespace game
