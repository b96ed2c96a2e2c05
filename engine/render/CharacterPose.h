#pragma once

#include <array>
#include <cstddef>

#include <glm/glm.hpp>

#include "engine/render/MeshRenderer.h"

namespace engine {

// Which of a character's colours a part wears (MeshRenderer's color, skinColor, legColor,
// eyeColor).
enum class CharacterPaint { Clothes, Skin, Legs, Eyes };

// One piece of a drawn character: a unit shape placed in the character's own space (standing
// on y = 0, facing +Z, about 1.9 units tall at size 1), the colour it wears and a brightness
// factor, so that parts of one colour still read apart.
struct CharacterPart {
    MeshShape shape = MeshShape::Box;
    glm::mat4 local{1.0f};
    CharacterPaint paint = CharacterPaint::Clothes;
    // Multiplies the part's colour (alpha untouched). [Limit: > 0]
    float shade = 1.0f;
    // An upright box inside the part (its up axis along the character's, the others level),
    // for hiding what stands behind it; all zero when the part has none (a swinging limb).
    glm::mat4 core{0.0f};
};

// What the pose is made from: the character's Animator, when it has one, and its size on the
// screen.
struct CharacterPoseInput {
    // With an Animator the character is one of the game's runners (arms reaching forward, head
    // leaning a little); without one it stands with its arms at its sides.
    bool animated = false;
    // The Animator's "Forward" parameter: 0 stands, 1 or more runs at full stride.
    float forward = 0.0f;
    // The Animator's normalizedTime: one run cycle (two steps) per whole number.
    float normalizedTime = 0.0f;
    // A figure too small on the screen for arms, eyes and two legs to be told apart.
    bool small = false;
    // The face is turned away from the camera: the eyes are left out (they could not be seen).
    bool facingAway = false;
};

// The parts of one pose, in drawing order.
struct CharacterParts {
    static constexpr std::size_t kMax = 8;
    std::array<CharacterPart, kMax> parts{};
    std::size_t count = 0;

    std::size_t size() const { return count; }
    const CharacterPart& operator[](std::size_t i) const { return parts[i]; }
    const CharacterPart* begin() const { return parts.data(); }
    const CharacterPart* end() const { return parts.data() + count; }
};

// The renderer's pose of a Character mesh: legs, body, arms, head and eyes, in that order (no
// eyes when facing away; a small figure: legs as one block, body, arms as one block, head). The legs swing
// against each other and the body bobs once per step, both in proportion to "Forward" (clamped to 0..1); a
// character with Forward 0 stands still whatever the cycle's time. Every part is a box, so a
// figure is 96 triangles (48 when small).
class CharacterPose {
public:
    static constexpr std::size_t kPartCount = 8;
    static constexpr std::size_t kSmallPartCount = 4;
    // Hip height and leg swing of a full stride, for tests and tuning.
    static constexpr float kHipHeight = 0.8f;
    static constexpr float kStrideRadians = 0.6f;
    static constexpr float kBobHeight = 0.06f;
    // Height of a figure of size 1, for its size on the screen.
    static constexpr float kHeight = 1.92f;

    static CharacterParts Parts(const CharacterPoseInput& input);
};

} // namespace engine
