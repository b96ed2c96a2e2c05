/*
 * Names the image's data fields and works out the screen area to draw, by cutting the ScreenRect
 * of the RectTransform on the same object down to the fill fraction.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::Describe(FieldTable& table) {
    table.String("sprite", &Image::sprite).Optional();
    table.Color("color", &Image::color).Optional();
    table.Enum("imageType", &Image::type, {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}})
        .Optional();
    table
        .Enum("fillMethod", &Image::fillMethod,
              {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}})
        .Optional();
    table.Float("fillAmount", &Image::fillAmount).Optional();
    table.Bool("raycastTarget", &Image::raycastTarget).Optional();
}

glm::vec4 Image::ScreenFillRect() const {
    const RectTransform* rect = gameObject().GetComponent<RectTransform>();
    if (rect == nullptr) {
        return glm::vec4(0.0f);
    }
    glm::vec4 screen = rect->ScreenRect();
    if (type == ImageType::Filled) {
        // Clamping keeps the drawn part inside the rectangle and its size from going negative.
        // Only the width or height shrinks while the corner stays: an image 200 pixels wide at
        // 0.25 draws its leftmost 50.
        float fill = std::clamp(fillAmount, 0.0f, 1.0f);
        if (fillMethod == FillMethod::Horizontal) {
            screen.z *= fill;
        } else {
            screen.w *= fill;
        }
    }
    return screen;
}

} // namespace engine
