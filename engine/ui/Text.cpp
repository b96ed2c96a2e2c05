/*
 * Fills a label's text from the text table and works out its layout numbers. OnCreate looks the
 * key up once and writes over text, so nothing here follows a later change of key.
 * TextAnchorFractions and ScreenFontSize only compute from current values and store nothing.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Service.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextTable.h"

namespace engine {

void Text::Describe(FieldTable& table) {
    table.String("text", &Text::text).Optional();
    table.String("key", &Text::key).Optional();
    table.Float("fontSize", &Text::fontSize).Optional();
    table.Color("color", &Text::color).Optional();
    table
        .Enum("alignment", &Text::alignment,
              {{"UpperLeft", TextAnchor::UpperLeft},
               {"UpperCenter", TextAnchor::UpperCenter},
               {"UpperRight", TextAnchor::UpperRight},
               {"MiddleLeft", TextAnchor::MiddleLeft},
               {"MiddleCenter", TextAnchor::MiddleCenter},
               {"MiddleRight", TextAnchor::MiddleRight},
               {"LowerLeft", TextAnchor::LowerLeft},
               {"LowerCenter", TextAnchor::LowerCenter},
               {"LowerRight", TextAnchor::LowerRight}})
        .Optional();
    table.Bool("raycastTarget", &Text::raycastTarget).Optional();
}

glm::vec2 TextAnchorFractions(TextAnchor anchor) {
    switch (anchor) {
    case TextAnchor::UpperLeft:
        return {0.0f, 1.0f};
    case TextAnchor::UpperCenter:
        return {0.5f, 1.0f};
    case TextAnchor::UpperRight:
        return {1.0f, 1.0f};
    case TextAnchor::MiddleLeft:
        return {0.0f, 0.5f};
    case TextAnchor::MiddleCenter:
        // Shares the return after the switch, which also covers a value outside the enumerators.
        break;
    case TextAnchor::MiddleRight:
        return {1.0f, 0.5f};
    case TextAnchor::LowerLeft:
        return {0.0f, 0.0f};
    case TextAnchor::LowerCenter:
        return {0.5f, 0.0f};
    case TextAnchor::LowerRight:
        return {1.0f, 0.0f};
    }
    return {0.5f, 0.5f};
}

void Text::OnCreate() {
    // Without a table, or a key no table has, the text of the data stays.
    const TextTable* table = Service<TextTable>::TryGet();
    if (!key.empty() && table != nullptr && table->Has(key)) {
        text = table->Get(key);
    }
}

float Text::ScreenFontSize() const {
    float scale = 1.0f;
    const Canvas* root = nullptr;
    for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
        // The search stops before the canvas object's own localScale is multiplied in; its
        // scaleFactor is used instead.
        if ((root = t->gameObject().GetComponent<Canvas>()) != nullptr) {
            break;
        }
        // A label flipped by a negative y scale still gets a positive size.
        scale *= std::abs(t->localScale().y);
    }
    // A fontSize of 48 under a scale of 0.5 and a canvas factor of 1.5 gives 36 pixels; without a
    // canvas the factor is 1, giving 24.
    return fontSize * scale * (root ? root->scaleFactor() : 1.0f);
}

} // namespace engine
