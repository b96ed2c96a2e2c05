/*
 * Small scene-object helpers for screens, two of which accept a null argument and do nothing.
 */
#include "ui/screens/ScreenWidgets.h"

#include "effects/VfxHelper.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"

namespace game {

void Hide(engine::GameObject* object) {
    if (object != nullptr) {
        object->SetActive(false);
    }
}

void GrowIn(engine::GameObject& object, float seconds) {
    object.SetActive(true);
    // From() runs the tween from zero up to the current scale, so the object must have its full
    // size when this is called.
    object.scene().tweens().ScaleTo(object, glm::vec3(0.0f), seconds).From();
}

void FlyCoinsTo(const engine::Text* label) {
    if (label == nullptr) {
        return;
    }
    if (auto* rect = label->gameObject().GetComponent<engine::RectTransform>()) {
        VfxHelper::PlayCoinEffect(*rect);
    }
}

} // namespace game
