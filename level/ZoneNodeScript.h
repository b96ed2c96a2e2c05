#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"
#include "level/ZoneChangeType.h"

namespace engine {
class TextMesh;
}

namespace game {

// The root of a gate: its operation, its operand and the label that shows them ("+5", "x3",
// "÷2"). The trigger collider tagged "Zone" sits on a direct child.
class ZoneNodeScript : public engine::Component {
public:
    engine::Ref<engine::TextMesh> textMesh;
    ZoneChangeType changeType = ZoneChangeType::Add;
    std::int32_t number = 0;

    static void Describe(engine::FieldTable& table);

    void Init(ZoneChangeType operation, std::int32_t value, const glm::vec3& position);
    // "+{0}" for Add, "x{0}" for Multi, "÷{0}" for the others.
    static std::string LabelText(ZoneChangeType operation, std::int32_t value);
};

} // namespace game
