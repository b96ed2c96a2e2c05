#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"

namespace engine {

// Where a text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Where a text's block sits in its rectangle: x 0 at the left, 1 at the right; y 0 at the
// bottom, 1 at the top.
glm::vec2 TextAnchorFractions(TextAnchor anchor);

// A UI text label in the rectangle of its object's RectTransform, one line or several
// ("\n"), drawn while the component is live in the game's fonts. A line wider than the
// rectangle breaks at its spaces (a word wider than it stays whole).
class Text : public Component {
public:
    std::string text;
    // The text-table key of a label whose words never change ("home.play"): when it is created,
    // the label shows that key's text in the player's language. Empty: `text` as it is (the
    // texts that code sets).
    std::string key;
    float fontSize = 48.0f;                  ///< height of a line in canvas units [Limit: > 0]
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f}; ///< RGBA [Limit: 0..1 each]
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool raycastTarget = false; ///< a live text catches taps

    static void Describe(FieldTable& table);
    void OnCreate() override;

    // The height of a line on the screen in pixels: fontSize times the canvas scale factor and
    // the vertical scale of the object and its ancestors.
    float ScreenFontSize() const;
};

} // namespace engine
