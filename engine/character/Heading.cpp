/*
 * Keeps move directions within length 1 and turns a transform toward one, a limited step per call.
 */
#include "engine/character/Heading.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"

namespace engine {

glm::vec3 ClampedDirection(const glm::vec3& direction) {
    float length = glm::length(direction);
    return length > 1.0f ? direction / length : direction;
}

void TurnToward(Transform& t, const glm::vec3& direction, float degreesPerSecond, float deltaSeconds) {
    glm::vec3 flat(direction.x, 0.0f, direction.z);
    if (glm::length(flat) < 1e-4f) {
        return;
    }
    glm::quat target = LookRotation(glm::normalize(flat));
    glm::quat current = t.rotation();
    float angle = glm::degrees(glm::angle(glm::normalize(glm::inverse(current) * target)));
    if (angle > 180.0f) {
        // A quaternion and its negation are the same rotation, so 270 degrees counts as 90.
        angle = 360.0f - angle;
    }
    float maxStep = std::max(0.0f, degreesPerSecond) * deltaSeconds;
    if (angle <= maxStep || angle < 1e-3f) {
        t.SetRotation(target);
    } else {
        // At 720 degrees per second and 0.02 s the step is 14.4; with 90 degrees left the fraction
        // is 0.16.
        t.SetRotation(glm::slerp(current, target, maxStep / angle));
    }
}

} // namespace engine
