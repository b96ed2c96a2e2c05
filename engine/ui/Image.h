#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"

namespace engine {

// How a filled image shows its fill fraction.
enum class ImageType { Simple, Filled };
// Which way a filled image fills: from the left edge, or from the bottom edge.
enum class FillMethod { Horizontal, Vertical };

// A picture in the rectangle of its object's RectTransform: a sprite (a PNG resource path,
// "Sprite/Progress/ProgressImg1" for assets/Sprite/Progress/ProgressImg1.png) tinted by the
// colour, or a plain rectangle of the colour when there is no sprite. The image is drawn while
// the component is live (enabled, on an active object): "stop drawing" is SetEnabled(false).
// A filled image shows only the first fillAmount of itself along its fill method.
class Image : public Component {
public:
    std::string sprite;                      ///< resource path of a PNG; empty: plain colour
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f}; ///< tint, RGBA [Limit: 0..1 each]
    // In data "imageType": a component's "type" key names the component itself.
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;   ///< shown fraction of a Filled image [Limit: 0..1]
    bool raycastTarget = true; ///< a live image catches taps (it is "over the UI")

    static void Describe(FieldTable& table);

    // The part of the screen rectangle that is drawn: all of it for a Simple image, the filled
    // fraction for a Filled one (x, y, width, height in screen pixels).
    glm::vec4 ScreenFillRect() const;
};

} // namespace engine
