#pragma once

namespace engine {

class ComponentRegistry;

// Registers the engine's own components (camera, text, meshes, animator, physics, navigation)
// with the data loader.
void RegisterEngineComponents(ComponentRegistry& registry);

} // namespace engine
