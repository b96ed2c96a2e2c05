#pragma once

namespace engine {
class ComponentRegistry;
}

namespace app {

// Registers every component type that scene and template data may name: the engine's own and
// those of each game folder (each folder's Register<Subsystem>Components).
void RegisterGameComponents(engine::ComponentRegistry& registry);

} // namespace app
