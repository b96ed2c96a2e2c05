#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"

namespace engine {

class Canvas;

// The rectangle of a UI element, laid out inside the rectangle of its nearest ancestor that has
// one (the Canvas at the top, which covers the whole screen). Units are canvas units: screen
// pixels divided by the canvas's scale factor, so that a layout made for the reference
// resolution fits any screen. Screen rectangles are in pixels from the bottom-left corner of the
// screen (Input::screenSize), like touch positions.
//
// Layout, as a designer writes it:
// - anchorMin / anchorMax place two corners as fractions of the parent rectangle (0,0 is its
//   bottom-left, 1,1 its top-right); equal anchors pin the element to one point of the parent.
// - sizeDelta is the element's size when the anchors are equal, and what is added to the span
//   between the anchors when they differ (0,0 with anchors 0..1 fills the parent).
// - anchoredPosition moves the pivot from the point between the anchors that the pivot names.
// - pivot is the point of the element (fractions of its own size) that sits at the anchored
//   position; scaling and turning happen about it.
//
// A screen wider than tall may take a layout of its own: with `landscape` set, the five
// landscape* values replace anchorMin, anchorMax, pivot, anchoredPosition and sizeDelta while the
// screen (Input::screenSize) is landscape, and the element goes back to its own values when the
// screen turns portrait again (a window resized). Nothing is copied: the choice is made at every
// layout, so clones and resizes need no care. Code that moves an element (screen animations,
// effects) writes anchoredPosition, so such elements keep one layout.
//
// The object's Transform adds its local scale (x and y, about the pivot, inherited by the
// children's rectangles) and its local rotation about the screen's normal (z), which only the
// renderer uses: hit tests ignore rotation. The Transform's local position plays no part in the
// layout; screen animations move anchoredPosition.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};     ///< fraction of the parent rectangle [Limit: 0..1]
    glm::vec2 anchorMax{0.5f, 0.5f};     ///< fraction of the parent rectangle [Limit: 0..1, >= anchorMin]
    glm::vec2 pivot{0.5f, 0.5f};         ///< fraction of the own size [Limit: 0..1]
    glm::vec2 anchoredPosition{0.0f};    ///< canvas units from the anchor reference point
    glm::vec2 sizeDelta{100.0f, 100.0f}; ///< canvas units (size, or growth of the anchor span)
    bool landscape = false;              ///< the landscape* values below apply on a landscape screen
    glm::vec2 landscapeAnchorMin{0.5f, 0.5f};
    glm::vec2 landscapeAnchorMax{0.5f, 0.5f};
    glm::vec2 landscapePivot{0.5f, 0.5f};
    glm::vec2 landscapeAnchoredPosition{0.0f};
    glm::vec2 landscapeSizeDelta{100.0f, 100.0f};

    static void Describe(FieldTable& table);

    // The rectangle in canvas units, inside the parent's, before any scale: x, y, width, height
    // from the canvas's bottom-left corner.
    glm::vec4 CanvasRect() const;
    // The rectangle on the screen in pixels from the bottom-left corner, with the scales of this
    // object and of its ancestors up to the canvas applied about their pivots: x, y, width, height.
    glm::vec4 ScreenRect() const;
    // The screen pixel that the pivot sits on.
    glm::vec2 ScreenPivot() const;
    // Screen pixels per canvas unit of this element: the canvas's scale with the scales of this
    // element and its ancestors (the canvas's scale alone for an element without width).
    float PixelsPerUnit() const;
    // Turn about the screen's normal in degrees (counter-clockwise), summed over this object and
    // its ancestors up to the canvas.
    float ScreenAngleDegrees() const;
    // Whether a screen point lies inside ScreenRect (edges included).
    bool Contains(glm::vec2 screenPoint) const;

    // The canvas this element belongs to (the nearest ancestor carrying one, or itself), or
    // nullptr when the element is not under a canvas.
    Canvas* canvas() const;
    // The nearest ancestor's RectTransform, or nullptr under the canvas or outside any.
    RectTransform* parentRect() const;

    // Whether the landscape values are in use now.
    bool UsesLandscape() const;
    // The pivot in use now (pivot, or landscapePivot on a landscape screen).
    glm::vec2 ActivePivot() const { return UsesLandscape() ? landscapePivot : pivot; }
};

// Screen-space rectangle helpers shared by the UI (x, y, width, height).
bool RectContains(const glm::vec4& rect, glm::vec2 point);

} // namespace engine
