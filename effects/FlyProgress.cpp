/*
 * Turns one point towards another around the origin by splitting each into a direction and a
 * length, rotating the direction and blending the length.
 */
#include "effects/FlyProgress.h"

#include <cmath>

namespace game {

glm::vec3 SlerpPoints(const glm::vec3& from, const glm::vec3& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float fromLength = glm::length(from);
    float toLength = glm::length(to);
    // A point at the origin has no direction, so the blend is a straight line.
    if (fromLength < 1e-6f || toLength < 1e-6f) {
        return glm::mix(from, to, t);
    }
    glm::vec3 a = from / fromLength;
    glm::vec3 b = to / toLength;
    float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
    float length = fromLength + (toLength - fromLength) * t;
    if (angle < 1e-5f) {
        return glm::normalize(glm::mix(a, b, t)) * length;
    }
    glm::vec3 axis = glm::cross(a, b);
    if (glm::length(axis) < 1e-6f) {
        // Opposite directions: any perpendicular will do.
        axis = glm::cross(a, std::abs(a.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));
    }
    axis = glm::normalize(axis);
    // Rotation of `a` about the axis by angle x t. From (2, 0, 0) to (0, 4, 0) at t = 0.5 it turns
    // 45 degrees with length 3, giving about (2.12, 2.12, 0).
    glm::vec3 turned = a * std::cos(angle * t) + glm::cross(axis, a) * std::sin(angle * t) +
                       axis * glm::dot(axis, a) * (1.0f - std::cos(angle * t));
    return turned * length;
}

} // namespace game
