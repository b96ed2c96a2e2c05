#pragma once

#include <glm/glm.hpp>

namespace engine {

// An infinite plane: the points p with dot(normal, p) + distance = 0. The normal has length 1
// and points to the plane's positive side.
struct Plane {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;

    Plane() = default;
    // The plane through `point` facing `inNormal` (any length but 0).
    Plane(const glm::vec3& inNormal, const glm::vec3& point)
        : normal(glm::normalize(inNormal)), distance(-glm::dot(normal, point)) {}

    // Signed distance of a point from the plane: positive on the side the normal points to.
    float GetDistanceToPoint(const glm::vec3& point) const { return glm::dot(normal, point) + distance; }
};

} // namespace engine
