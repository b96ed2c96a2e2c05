#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"

namespace engine {

// The root of a tree of UI elements ("Canvas" in the game scene). Its rectangle is the whole
// screen; the elements below it are laid out in canvas units, which the scale factor turns
// into screen pixels. The scale factor follows the screen size (Input::screenSize) against the
// reference resolution the layout was made for, matched by width, by height or in between
// (a logarithmic blend, so that halving both sides halves the scale whatever the blend).
//
// With `expand` the scale is instead the smaller of the two ratios, so that the whole reference
// rectangle is on the screen and the canvas is at least as large as it in both directions: a
// layout made for the reference fits every screen, and extra room appears along one side. On a
// landscape screen the landscape reference is used where one is given (a layout for wide
// screens, see RectTransform's landscape values).
//
// The renderer draws each live canvas after the 3D scene, lowest sortingOrder first, and inside
// a canvas its elements depth first in child order: later siblings are drawn over earlier ones.
class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f}; ///< pixels the layout is made for [Limit: > 0]
    float matchWidthOrHeight = 0.0f;                 ///< 0 matches the width, 1 the height [Limit: 0..1]
    int sortingOrder = 0; ///< drawing and hit-test order among canvases; higher is on top
    bool expand = false;  ///< scale to fit the reference inside the screen (matchWidthOrHeight unused)
    glm::vec2 landscapeReference{0.0f, 0.0f}; ///< reference on a landscape screen; 0, 0: the same

    static void Describe(FieldTable& table);

    // Screen pixels per canvas unit. [> 0]
    float scaleFactor() const;
    // The reference in use for the current screen (referenceResolution or landscapeReference).
    glm::vec2 ActiveReference() const;
    // The screen size in pixels (the installed Input's, else 540 x 960).
    static glm::vec2 ScreenSize();
    // The canvas's own rectangle in canvas units: 0, 0, screen width / scale, height / scale.
    glm::vec4 CanvasRect() const;

    // Every live canvas of every scene (from its OnEnable to its OnDisable), in the order they
    // became live: the UI's walks start here instead of searching the whole scene for canvases.
    static const std::vector<Canvas*>& Live();

    ~Canvas() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
