/*
 * Computes UI rectangles in two stages. CanvasRect lays the element out in canvas units, recursing
 * through parentRect up to the canvas; ScreenRect then applies the local scales and the canvas's
 * factor to get pixels, and hit tests rest on that. Nothing is cached, so a changed field, parent
 * or screen size counts from the next call, at the price of repeated walks up the tree.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::Describe(FieldTable& table) {
    table.Vec2("anchorMin", &RectTransform::anchorMin).Optional();
    table.Vec2("anchorMax", &RectTransform::anchorMax).Optional();
    table.Vec2("pivot", &RectTransform::pivot).Optional();
    table.Vec2("anchoredPosition", &RectTransform::anchoredPosition).Optional();
    table.Vec2("sizeDelta", &RectTransform::sizeDelta).Optional();
    table.Bool("landscape", &RectTransform::landscape).Optional();
    table.Vec2("landscapeAnchorMin", &RectTransform::landscapeAnchorMin).Optional();
    table.Vec2("landscapeAnchorMax", &RectTransform::landscapeAnchorMax).Optional();
    table.Vec2("landscapePivot", &RectTransform::landscapePivot).Optional();
    table.Vec2("landscapeAnchoredPosition", &RectTransform::landscapeAnchoredPosition).Optional();
    table.Vec2("landscapeSizeDelta", &RectTransform::landscapeSizeDelta).Optional();
}

bool RectTransform::UsesLandscape() const {
    if (!landscape) {
        return false;
    }
    glm::vec2 screen = Canvas::ScreenSize();
    // A square screen counts as portrait. Canvas::ActiveReference makes the same strict
    // comparison, so layout and reference switch together.
    return screen.x > screen.y;
}

bool RectContains(const glm::vec4& rect, glm::vec2 point) {
    return point.x >= rect.x && point.x <= rect.x + rect.z && point.y >= rect.y && point.y <= rect.y + rect.w;
}

Canvas* RectTransform::canvas() const {
    for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
        if (Canvas* found = t->gameObject().GetComponent<Canvas>()) {
            return found;
        }
    }
    return nullptr;
}

RectTransform* RectTransform::parentRect() const {
    if (gameObject().GetComponent<Canvas>()) {
        return nullptr;
    }
    for (const Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
        // Ancestors without a RectTransform are skipped. This test comes before the Canvas test,
        // so a canvas object carrying both is returned, and its CanvasRect passes the question on
        // to the Canvas.
        if (RectTransform* found = t->gameObject().GetComponent<RectTransform>()) {
            return found;
        }
        if (t->gameObject().GetComponent<Canvas>()) {
            return nullptr;
        }
    }
    return nullptr;
}

glm::vec4 RectTransform::CanvasRect() const {
    // On the canvas object itself the anchors, size and pivot have no effect on the layout: the
    // canvas's rectangle wins.
    if (Canvas* own = gameObject().GetComponent<Canvas>()) {
        return own->CanvasRect();
    }
    glm::vec4 parent;
    if (RectTransform* above = parentRect()) {
        parent = above->CanvasRect();
    } else if (Canvas* root = canvas()) {
        parent = root->CanvasRect();
    } else {
        // Without a canvas the units are plain pixels, which matches the factor of 1 that
        // ScreenRect uses then.
        glm::vec2 screen = Canvas::ScreenSize();
        parent = {0.0f, 0.0f, screen.x, screen.y};
    }
    bool wide = UsesLandscape();
    glm::vec2 origin{parent.x, parent.y};
    glm::vec2 span{parent.z, parent.w};
    glm::vec2 low = origin + (wide ? landscapeAnchorMin : anchorMin) * span;
    glm::vec2 high = origin + (wide ? landscapeAnchorMax : anchorMax) * span;
    glm::vec2 size = (high - low) + (wide ? landscapeSizeDelta : sizeDelta);
    glm::vec2 at = ActivePivot();
    // In a parent 1000 wide, anchors 0 and 1 with sizeDelta -40, pivot 0.5 and position 0 give a
    // size of 960, a reference of 500 and a corner at 500 - 480 = 20, so a margin of 20 on both
    // sides.
    glm::vec2 reference = low + (high - low) * at;
    glm::vec2 corner = reference + (wide ? landscapeAnchoredPosition : anchoredPosition) - at * size;
    return {corner.x, corner.y, size.x, size.y};
}

glm::vec4 RectTransform::ScreenRect() const {
    glm::vec4 rect = CanvasRect();
    glm::vec2 corner{rect.x, rect.y};
    glm::vec2 size{rect.z, rect.w};
    // Each scale acts about its own element's pivot, innermost first, as the renderer nests them.
    for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
        const GameObject& object = t->gameObject();
        if (object.GetComponent<Canvas>()) {
            break;
        }
        const RectTransform* element = object.GetComponent<RectTransform>();
        if (element == nullptr) {
            continue;
        }
        glm::vec4 own = element == this ? rect : element->CanvasRect();
        glm::vec2 pivotPoint = glm::vec2(own.x, own.y) + element->ActivePivot() * glm::vec2(own.z, own.w);
        glm::vec2 scale{t->localScale().x, t->localScale().y};
        // The pivot point stays put while the corner moves away from or towards it: with the pivot
        // at 100, a corner at 80, a size of 40 and a scale of 2, the corner goes to 60 and the
        // size to 80.
        corner = pivotPoint + (corner - pivotPoint) * scale;
        size *= scale;
    }
    // A negative scale mirrors the element; its rectangle is still the same area.
    if (size.x < 0.0f) {
        // A corner at 120 with size -40 becomes a corner at 80 with size 40. RectContains needs
        // this, as no point lies inside a negative size.
        corner.x += size.x;
        size.x = -size.x;
    }
    if (size.y < 0.0f) {
        corner.y += size.y;
        size.y = -size.y;
    }
    const Canvas* root = canvas();
    // The factor comes last because everything above is in canvas units.
    float factor = root ? root->scaleFactor() : 1.0f;
    return {corner.x * factor, corner.y * factor, size.x * factor, size.y * factor};
}

glm::vec2 RectTransform::ScreenPivot() const {
    glm::vec4 rect = ScreenRect();
    return glm::vec2(rect.x, rect.y) + ActivePivot() * glm::vec2(rect.z, rect.w);
}

float RectTransform::PixelsPerUnit() const {
    glm::vec4 canvasRect = CanvasRect();
    // The ratio is taken along the width, so only x scales count; a width of zero would divide by
    // zero.
    if (canvasRect.z > 0.0f) {
        return ScreenRect().z / canvasRect.z;
    }
    const Canvas* owner = canvas();
    return owner ? owner->scaleFactor() : 1.0f;
}

float RectTransform::ScreenAngleDegrees() const {
    float degrees = 0.0f;
    for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
        if (t->gameObject().GetComponent<Canvas>()) {
            break;
        }
        // The sum is not wrapped: 200 under a parent at 200 gives 400.
        degrees += t->localEulerAngles().z;
    }
    return degrees;
}

bool RectTransform::Contains(glm::vec2 screenPoint) const {
    return RectContains(ScreenRect(), screenPoint);
}

} // namespace engine
