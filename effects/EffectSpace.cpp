/*
 * Reads and writes positions through one set of functions for UI elements and 3D objects. The
 * position functions look for a RectTransform first and work on the rectangle if there is one, or
 * else on the transform. Values from the two kinds are in different units, so a position read from
 * a UI element has to go through ScreenToWorld before it is given to a 3D object.
 */
#include "effects/EffectSpace.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace game {
namespace {
// Null means a 3D object. The setters fetch the component themselves because they need it
// writable.
const engine::RectTransform* RectOf(const engine::GameObject& object) {
    return object.GetComponent<engine::RectTransform>();
}
} // namespace

glm::vec3 EffectWorldPosition(const engine::GameObject& object) {
    if (const engine::RectTransform* rect = RectOf(object)) {
        glm::vec2 pivot = rect->ScreenPivot();
        return {pivot.x, pivot.y, 0.0f};
    }
    return object.transform().position();
}

void SetEffectWorldPosition(engine::GameObject& object, const glm::vec3& position) {
    if (engine::RectTransform* rect = object.GetComponent<engine::RectTransform>()) {
        // The pivot moves linearly with the anchored position; one probe per axis gives the
        // pixels per unit through whatever scales the ancestors apply.
        glm::vec2 start = rect->anchoredPosition;
        glm::vec2 pivot = rect->ScreenPivot();
        // The probe is only temporary: the final position is computed from `start`, not from here.
        // If the pivot goes from pixel 100 to 102, there are 2 pixels per unit, and reaching pixel
        // 300 takes (300 - 100) / 2 = 100 units.
        rect->anchoredPosition = start + glm::vec2(1.0f);
        glm::vec2 perUnit = rect->ScreenPivot() - pivot;
        glm::vec2 move = glm::vec2(position) - pivot;
        // An axis on which the probe moved nothing, as under a scale of 0, keeps its starting
        // value instead of dividing by zero.
        rect->anchoredPosition = start + glm::vec2(perUnit.x != 0.0f ? move.x / perUnit.x : 0.0f,
                                                   perUnit.y != 0.0f ? move.y / perUnit.y : 0.0f);
        return;
    }
    object.transform().SetPosition(position);
}

glm::vec3 EffectLocalPosition(const engine::GameObject& object) {
    if (const engine::RectTransform* rect = RectOf(object)) {
        return {rect->anchoredPosition, 0.0f};
    }
    return object.transform().localPosition();
}

void SetEffectLocalPosition(engine::GameObject& object, const glm::vec3& position) {
    if (engine::RectTransform* rect = object.GetComponent<engine::RectTransform>()) {
        rect->anchoredPosition = glm::vec2(position);
        return;
    }
    object.transform().SetLocalPosition(position);
}

glm::vec3 EffectInverseTransformPoint(const engine::GameObject& node, const glm::vec3& position) {
    if (const engine::RectTransform* rect = RectOf(node)) {
        glm::vec2 pivot = rect->ScreenPivot();
        // With the pivot at pixel (100, 50) and 2 pixels per unit, pixel (300, 150) becomes (100,
        // 50).
        return glm::vec3((glm::vec2(position) - pivot) / rect->PixelsPerUnit(), 0.0f);
    }
    return node.transform().InverseTransformPoint(position);
}

float EffectHalfWidth(const engine::GameObject& object) {
    if (const engine::RectTransform* rect = RectOf(object)) {
        return rect->CanvasRect().z * 0.5f;
    }
    return 0.0f;
}

glm::vec3 ScreenToWorld(const engine::Camera* camera, const glm::vec3& screenPoint) {
    return camera ? camera->ScreenToWorldPoint(screenPoint) : screenPoint;
}

} // namespace game
