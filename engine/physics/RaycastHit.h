#pragma once

#include <glm/glm.hpp>

namespace engine {

class Collider;

// What PhysicsWorld::Raycast and RaycastAll report for one collider that a ray meets.
struct RaycastHit {
    // Where the ray meets the collider's surface, world units.
    glm::vec3 point{0.0f};
    // Unit normal of the surface at the point, in the world, facing the ray's origin.
    glm::vec3 normal{0.0f};
    // From the ray's origin to the point, world units. [Limit: 0..maxDistance of the cast]
    float distance = 0.0f;
    // The collider that was hit; valid until the end of the frame (keep a Ref for longer).
    Collider* collider = nullptr;
};

} // namespace engine
