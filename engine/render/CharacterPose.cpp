#include "engine/render/CharacterPose.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

// A limb of `size` hanging from `pivot`, turned by `radians` about the X axis (positive swings
// its lower end backward).
glm::mat4 Limb(const glm::vec3& pivot, float radians, const glm::vec3& size) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), pivot);
    m = glm::rotate(m, radians, glm::vec3(1.0f, 0.0f, 0.0f));
    m = glm::translate(m, glm::vec3(0.0f, -size.y * 0.5f, 0.0f));
    return glm::scale(m, size);
}

glm::mat4 Block(const glm::vec3& centre, const glm::vec3& size) {
    return glm::scale(glm::translate(glm::mat4(1.0f), centre), size);
}

} // namespace

std::array<CharacterPart, CharacterPose::kPartCount> CharacterPose::Parts(const CharacterPoseInput& input) {
    float run = input.animated ? std::clamp(std::abs(input.forward), 0.0f, 1.0f) : 0.0f;
    float cycle = input.normalizedTime - std::floor(input.normalizedTime);
    float phase = glm::two_pi<float>() * cycle;
    float swing = std::sin(phase) * kStrideRadians * run;
    // Highest at each step's push-off, twice per cycle.
    float bob = std::abs(std::sin(phase)) * kBobHeight * run;

    const glm::vec3 legSize{0.18f, 0.78f, 0.2f};
    const glm::vec3 torsoSize{0.5f, 0.62f, 0.3f};
    const glm::vec3 armSize{0.14f, 0.6f, 0.16f};
    const float headDiameter = 0.38f;
    float hip = kHipHeight + bob;
    float shoulder = hip + torsoSize.y - 0.06f;
    // Runners reach forward (a shambling zombie, a gunman's aim) with a small sway; the others
    // let their arms hang.
    float armBase = input.animated ? -glm::radians(80.0f) : 0.0f;
    float armSway = input.animated ? 0.15f * swing : -0.5f * swing;

    return {{
        {MeshShape::Box, Limb({-0.12f, hip, 0.0f}, swing, legSize), 0.7f},
        {MeshShape::Box, Limb({0.12f, hip, 0.0f}, -swing, legSize), 0.7f},
        {MeshShape::Box, Block({0.0f, hip + torsoSize.y * 0.5f, 0.0f}, torsoSize), 1.0f},
        {MeshShape::Box, Limb({-0.32f, shoulder, 0.0f}, armBase - armSway, armSize), 0.9f},
        {MeshShape::Box, Limb({0.32f, shoulder, 0.0f}, armBase + armSway, armSize), 0.9f},
        {MeshShape::Sphere,
         Block({0.0f, hip + torsoSize.y + 0.02f + headDiameter * 0.5f, 0.0f}, glm::vec3(headDiameter)), 1.1f},
    }};
}

} // namespace engine
