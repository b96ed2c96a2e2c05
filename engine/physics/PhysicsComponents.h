#pragma once

namespace engine {

class ComponentRegistry;

// Registers the physics components for scene data: "BoxCollider", "SphereCollider",
// "CapsuleCollider" and "Rigidbody", each with its fields (all optional). The program calls it
// once at start-up.
void RegisterPhysicsComponents(ComponentRegistry& registry);

} // namespace engine
