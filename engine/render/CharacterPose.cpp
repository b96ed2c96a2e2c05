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
    // The steps reach a vertex in reverse: the box is sized, lowered by half its height so its top
    // sits at the origin, turned there, then moved to the pivot. Turning before lowering would
    // spin it about its middle.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), pivot);
    m = glm::rotate(m, radians, glm::vec3(1.0f, 0.0f, 0.0f));
    m = glm::translate(m, glm::vec3(0.0f, -size.y * 0.5f, 0.0f));
    return glm::scale(m, size);
}

glm::mat4 Block(const glm::vec3& centre, const glm::vec3& size) {
    return glm::scale(glm::translate(glm::mat4(1.0f), centre), size);
}

} // namespace

CharacterParts CharacterPose::Parts(const CharacterPoseInput& input) {
    float run = input.animated ? std::clamp(std::abs(input.forward), 0.0f, 1.0f) : 0.0f;
    float cycle = input.normalizedTime - std::floor(input.normalizedTime);
    float phase = glm::two_pi<float>() * cycle;
    float swing = std::sin(phase) * kStrideRadians * run;
    // Highest at each step's push-off, twice per cycle.
    float bob = std::abs(std::sin(phase)) * kBobHeight * run;

    const glm::vec3 legSize{0.2f, 0.78f, 0.22f};
    const glm::vec3 torsoSize{0.52f, 0.62f, 0.32f};
    const glm::vec3 armSize{0.15f, 0.6f, 0.17f};
    const float head = 0.46f;
    float hip = kHipHeight + bob;
    float shoulder = hip + torsoSize.y - 0.06f;
    // Runners reach forward (a shambling zombie, a gunman's aim) with a small sway and lean the
    // head forward; the others let their arms hang and hold the head up.
    float armBase = input.animated ? -glm::radians(80.0f) : 0.0f;
    float armSway = input.animated ? 0.15f * swing : -0.5f * swing;
    glm::vec3 headCentre{0.0f, hip + torsoSize.y + 0.03f + head * 0.5f, input.animated ? 0.06f : 0.0f};
    glm::mat4 headPlace = glm::translate(glm::mat4(1.0f), headCentre);
    if (input.animated) {
        headPlace = glm::rotate(headPlace, glm::radians(12.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    }

    CharacterParts out;
    auto add = [&out](const glm::mat4& local, CharacterPaint paint, float shade) {
        out.parts[out.count++] = {MeshShape::Box, local, paint, shade, glm::mat4(0.0f)};
    };
    auto upright = [&out] { out.parts[out.count - 1].core = out.parts[out.count - 1].local; };
    // The leaning head holds an upright box as wide as the head and 1 / (cos + sin) of its
    // height and depth.
    const float lean = input.animated ? glm::radians(12.0f) : 0.0f;
    const glm::mat4 headCore = glm::scale(
        glm::translate(glm::mat4(1.0f), headCentre),
        glm::vec3(head, head / (std::cos(lean) + std::sin(lean)), head / (std::cos(lean) + std::sin(lean))));
    auto addHead = [&] {
        add(glm::scale(headPlace, glm::vec3(head)), CharacterPaint::Skin, 1.0f);
        out.parts[out.count - 1].core = headCore;
    };
    if (input.small) {
        add(Block({0.0f, hip * 0.5f, 0.0f}, {legSize.x * 2.3f, hip, legSize.z}), CharacterPaint::Legs, 1.0f);
        upright();
        add(Block({0.0f, hip + torsoSize.y * 0.5f, 0.0f}, torsoSize), CharacterPaint::Clothes, 1.0f);
        upright();
        add(Limb({0.0f, shoulder, 0.0f}, armBase, {torsoSize.x + 2.0f * armSize.x, armSize.y, armSize.z}),
            CharacterPaint::Skin, 0.9f);
        addHead();
        return out;
    }
    add(Limb({-0.13f, hip, 0.0f}, swing, legSize), CharacterPaint::Legs, 1.0f);
    add(Limb({0.13f, hip, 0.0f}, -swing, legSize), CharacterPaint::Legs, 0.92f);
    add(Block({0.0f, hip + torsoSize.y * 0.5f, 0.0f}, torsoSize), CharacterPaint::Clothes, 1.0f);
    upright();
    add(Limb({-0.335f, shoulder, 0.0f}, armBase - armSway, armSize), CharacterPaint::Skin, 0.9f);
    add(Limb({0.335f, shoulder, 0.0f}, armBase + armSway, armSize), CharacterPaint::Skin, 0.9f);
    addHead();
    if (input.facingAway) {
        return out;
    }
    for (float side : {-1.0f, 1.0f}) {
        glm::mat4 eye = glm::translate(headPlace, {side * 0.11f, 0.04f, head * 0.5f + 0.005f});
        add(glm::scale(eye, {0.1f, 0.08f, 0.04f}), CharacterPaint::Eyes, 1.0f);
    }
    return out;
}

} // namespace engine
