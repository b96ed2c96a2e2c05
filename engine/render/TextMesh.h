#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"

namespace engine {

// A text label in the world that always faces the camera (gate numbers, the crowd's count, a
// door's health). The renderer draws it centred on its object's position.
class TextMesh : public Component {
public:
    std::string text;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    // Height of a line of text in world units at scale 1. [Limit: > 0]
    float characterSize = 1.0f;
    // A dark rim around every glyph, so that the text reads on any ground; alpha 0 gives the
    // plain drop shadow instead.
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.0f};
    // Thickens the strokes (a bold face from the one baked font).
    bool bold = false;
    // A plate behind the text, of this colour (alpha 0: none), drawn with `badgeSprite` when set.
    glm::vec4 badgeColor{0.0f, 0.0f, 0.0f, 0.0f};
    std::string badgeSprite;
    // Drawn pulled back inside the screen's edges when its place is outside them, so that the
    // player never loses it (the crowd's count).
    bool keepOnScreen = false;
    // Drawn moved off the other labels in the world where its place would cover one on the
    // screen (the crowd's count beside a door's or a gate's number), by the shortest step.
    bool keepClear = false;

    static void Describe(FieldTable& table) {
        table.String("text", &TextMesh::text).Optional();
        table.Color("color", &TextMesh::color).Optional();
        table.Float("characterSize", &TextMesh::characterSize).Optional();
        table.Color("outlineColor", &TextMesh::outlineColor).Optional();
        table.Bool("bold", &TextMesh::bold).Optional();
        table.Color("badgeColor", &TextMesh::badgeColor).Optional();
        table.String("badgeSprite", &TextMesh::badgeSprite).Optional();
        table.Bool("keepOnScreen", &TextMesh::keepOnScreen).Optional();
        table.Bool("keepClear", &TextMesh::keepClear).Optional();
    }
};

} // namespace engine
