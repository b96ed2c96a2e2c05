#pragma once

#include <glm/glm.hpp>

namespace engine {

// An axis-aligned box in the world, as Collider::bounds reports it.
struct Bounds {
    // Middle of the box, world units.
    glm::vec3 center{0.0f};
    // Half the size along each world axis, world units. [Limit: >= 0]
    glm::vec3 extents{0.0f};

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    bool Contains(const glm::vec3& point) const {
        return glm::all(glm::lessThanEqual(glm::abs(point - center), extents));
    }
    bool Intersects(const Bounds& other) const {
        return glm::all(glm::lessThanEqual(glm::abs(other.center - center), extents + other.extents));
    }
};

} // namespace engine
