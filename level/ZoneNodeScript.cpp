/*
 * Holds a gate's operation and operand and shows them as text. Init sets the values, the label and
 * the position together; values that arrive through the field table alone leave the text as it
 * was.
 */
#include "level/ZoneNodeScript.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"

namespace game {

void ZoneNodeScript::Describe(engine::FieldTable& table) {
    table.Ref("textMesh", &ZoneNodeScript::textMesh);
    table.Enum("changeType", &ZoneNodeScript::changeType, ZoneChangeTypeNames()).Optional();
    table.Int("number", &ZoneNodeScript::number).Optional();
}

std::string ZoneNodeScript::LabelText(ZoneChangeType operation, std::int32_t value) {
    switch (operation) {
    case ZoneChangeType::Add:
        return "+" + std::to_string(value);
    case ZoneChangeType::Multi:
        return "x" + std::to_string(value);
    default:
        // The two escaped bytes are the UTF-8 form of U+00F7, so the text does not depend on the
        // encoding of the source file.
        return "\xC3\xB7" + std::to_string(value); // the division sign
    }
}

void ZoneNodeScript::Init(ZoneChangeType operation, std::int32_t value, const glm::vec3& position) {
    changeType = operation;
    number = value;
    if (engine::TextMesh* text = textMesh.Get()) {
        text->text = LabelText(operation, value);
    }
    transform().SetPosition(position);
}

} // namespace game
