#pragma once

#include <glm/glm.hpp>

namespace engine {

class Transform;

// What the steered characters share: a move direction no longer than 1, and a turn toward it.

// `direction`, shortened to length 1 when it is longer.
glm::vec3 ClampedDirection(const glm::vec3& direction);

// Turns `t` about the vertical toward `direction` (flattened onto the ground) by at most
// `degreesPerSecond` (below 0 counts as 0) over `deltaSeconds`; a direction of no length leaves
// it as it is.
void TurnToward(Transform& t, const glm::vec3& direction, float degreesPerSecond, float deltaSeconds);

} // namespace engine
