#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/render/MeshRenderer.h"

namespace engine {

// One piece of a drawn character: a unit shape placed in the character's own space (standing
// on y = 0, facing +Z, about 1.8 units tall at size 1) and a brightness factor for its colour,
// so that head, body and legs read apart in one object colour.
struct CharacterPart {
    MeshShape shape = MeshShape::Box;
    glm::mat4 local{1.0f};
    // Multiplies the object's colour (alpha untouched). [Limit: > 0]
    float shade = 1.0f;
};

// What the pose is made from: the character's Animator, when it has one.
struct CharacterPoseInput {
    // With an Animator the character is one of the game's runners (arms reaching forward);
    // without one it stands with its arms at its sides.
    bool animated = false;
    // The Animator's "Forward" parameter: 0 stands, 1 or more runs at full stride.
    float forward = 0.0f;
    // The Animator's normalizedTime: one run cycle (two steps) per whole number.
    float normalizedTime = 0.0f;
};

// The renderer's pose of a Character mesh: legs, body, arms and head, in that order. The legs
// swing against each other and the body bobs once per step, both in proportion to "Forward"
// (clamped to 0..1); a character with Forward 0 stands still whatever the cycle's time.
class CharacterPose {
public:
    static constexpr std::size_t kPartCount = 6;
    // Hip height and leg swing of a full stride, for tests and tuning.
    static constexpr float kHipHeight = 0.8f;
    static constexpr float kStrideRadians = 0.6f;
    static constexpr float kBobHeight = 0.06f;

    static std::array<CharacterPart, kPartCount> Parts(const CharacterPoseInput& input);
};

} // namespace engine
