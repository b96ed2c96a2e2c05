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
// operation's colour (keeping their own alpha) and its frame a darker shade of it, so a gate of
// any value reads as good (Add, Multi) or bad (Minus, Divide) before its number is read. When the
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
    glm::vec4 addColor{0.184f, 0.608f, 1.0f, 1.0f};
    glm::vec4 multiColor{0.204f, 0.78f, 0.349f, 1.0f};
    glm::vec4 minusColor{1.0f, 0.231f, 0.188f, 1.0f};
    glm::vec4 divideColor{0.878f, 0.133f, 0.227f, 1.0f};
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
