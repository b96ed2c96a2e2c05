/*
 * Keeps the list of live canvases and converts between screen pixels and canvas units. The scale
 * comes from the screen size and the active reference, and the canvas rectangle from that scale;
 * both are worked out anew on each call, so a resized screen or changed field needs no
 * notification.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Service.h"
#include "engine/input/Input.h"

namespace engine {
namespace {
// Kept on the heap and never freed, so that a canvas destroyed by a scene that is itself a
// static finds the list still there.
std::vector<Canvas*>& LiveList() {
    static auto* list = new std::vector<Canvas*>();
    return *list;
}
} // namespace

const std::vector<Canvas*>& Canvas::Live() {
    return LiveList();
}

Canvas::~Canvas() {
    // Does nothing if OnDisable has already taken the canvas out.
    std::erase(LiveList(), this);
}

void Canvas::OnEnable() {
    LiveList().push_back(this);
}

void Canvas::OnDisable() {
    std::erase(LiveList(), this);
}

void Canvas::Describe(FieldTable& table) {
    table.Vec2("referenceResolution", &Canvas::referenceResolution).Optional();
    table.Float("matchWidthOrHeight", &Canvas::matchWidthOrHeight).Optional();
    table.Int("sortingOrder", &Canvas::sortingOrder).Optional();
    table.Bool("expand", &Canvas::expand).Optional();
    table.Vec2("landscapeReference", &Canvas::landscapeReference).Optional();
}

glm::vec2 Canvas::ActiveReference() const {
    glm::vec2 screen = ScreenSize();
    // A square screen counts as portrait, and both landscape sides must be positive to be used.
    if (screen.x > screen.y && landscapeReference.x > 0.0f && landscapeReference.y > 0.0f) {
        return landscapeReference;
    }
    return referenceResolution;
}

glm::vec2 Canvas::ScreenSize() {
    if (const Input* input = Service<Input>::TryGet()) {
        return glm::vec2(input->screenSize());
    }
    return {540.0f, 960.0f};
}

float Canvas::scaleFactor() const {
    glm::vec2 screen = ScreenSize();
    glm::vec2 reference = ActiveReference();
    // Keeps the logarithms below, and the division in CanvasRect, away from zero and negative
    // sizes.
    if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) {
        return 1.0f;
    }
    if (expand) {
        return std::min(screen.x / reference.x, screen.y / reference.y);
    }
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float byWidth = std::log2(screen.x / reference.x);
    float byHeight = std::log2(screen.y / reference.y);
    // Reference 1080 x 1920 on a 540 x 1920 screen gives logarithms -1 and 0; a match of 0.5
    // yields 2^-0.5, about 0.71, where expand would give 0.5.
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

glm::vec4 Canvas::CanvasRect() const {
    glm::vec2 screen = ScreenSize();
    float factor = scaleFactor();
    return {0.0f, 0.0f, screen.x / factor, screen.y / factor};
}

} // namespace engine
