#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"
#include "level/ZoneChangeType.h"

namespace engine {
class Collider;
class MeshRenderer;
} // namespace engine

namespace game {

class ZoneNodeScript;

// The look of a gate, from its operation: when the gate becomes live its panels take the
// operation's colour (keeping their own alpha) and its frame a darker shade of it, and the bad
// ones show their warnings, so a gate of any value reads as good (Add, Multi: light, a plain top)
// or bad (Minus, Divide: dark, a striped top) before its number is read, in any eyes. When the
// leader passes it (its trigger switched off, then the gate), a copy of `flash` swells and fades
// where the gate stood.
class GateLook : public engine::Component {
public:
    engine::Ref<ZoneNodeScript> zone;
    // The gate's trigger; switched off means the gate was passed.
    engine::Ref<engine::Collider> trigger;
    std::vector<engine::Ref<engine::MeshRenderer>> panels;
    std::vector<engine::Ref<engine::MeshRenderer>> frames;
    // An inactive child copied for the pass flash; its MeshRenderer takes the panel colour.
    engine::Ref<engine::GameObject> flash;
    // Good gates are light, bad ones dark: lightness tells them apart where hue does not (a player
    // who sees red and green alike), beside the bad gates' striped top.
    glm::vec4 addColor{0.184f, 0.608f, 1.0f, 1.0f};      // #2F9BFF
    glm::vec4 multiColor{0.373f, 0.878f, 0.478f, 1.0f};  // #5FE07A
    glm::vec4 minusColor{0.639f, 0.133f, 0.11f, 1.0f};   // #A3221C
    glm::vec4 divideColor{0.557f, 0.106f, 0.133f, 1.0f}; // #8E1B22
    // Shown on the gates that do the crowd no good (Minus, Divide) and hidden on the others: a
    // cue of shape, not of colour (the template's dark blocks along the top of its frame).
    std::vector<engine::Ref<engine::GameObject>> warnings;
    // The frame's colour is the panel's times this. [Limit: 0..1]
    float frameShade = 0.65f;
    // The flash grows to this multiple of its size and fades out over `flashSeconds`.
    float flashScale = 1.8f;
    float flashSeconds = 0.35f; // [Units: s] [Limit: > 0]

    static void Describe(engine::FieldTable& table);

    glm::vec4 ColorOf(ZoneChangeType operation) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void PlayFlash(const glm::vec4& color);
};

} // namespace game
