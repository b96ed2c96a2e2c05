/*
 * Shows and animates the climbing hint by polling the lead character and the crowd each frame.
 * Until both are found the hint stays hidden; afterwards it shows while the character is at the
 * building and no climbing step has been seen.
 */
#include "ui/screens/ClimbHint.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "level/MyCharacterController.h"
#include "level/ZombiesControl.h"

namespace game {

void ClimbHint::Describe(engine::FieldTable& table) {
    table.Ref("panel", &ClimbHint::panel);
    table.Ref("hand", &ClimbHint::hand).Optional();
}

bool ClimbHint::shown() const {
    const engine::GameObject* object = panel.Get();
    return object && object->activeSelf();
}

// The hand's placed position is stored before any stroke moves it, since each stroke is computed
// from it.
void ClimbHint::OnStart() {
    if (engine::GameObject* object = hand.Get()) {
        if (auto* rect = object->GetComponent<engine::RectTransform>()) {
            handHome_ = rect->anchoredPosition;
        }
    }
    Show(false);
}

void ClimbHint::OnUpdate() {
    if (!character_) {
        character_ = scene().FindComponent<MyCharacterController>();
    }
    if (!crowd_) {
        crowd_ = scene().FindComponent<ZombiesControl>();
    }
    const MyCharacterController* character = character_.Get();
    const ZombiesControl* crowd = crowd_.Get();
    if (!character || !crowd) {
        Show(false);
        return;
    }
    // Latches: once true it stays true, even if the crowd's values change back. A climberCount of
    // 0 already counts as a step.
    done_ = done_ || crowd->climberCount >= 0 || crowd->isAllOnTop;
    bool atFoot = character->isInClimberPosition || character->isClimbing;
    bool show = atFoot && !done_;
    // Tested before Show, while shown() still tells the previous state, so each appearance starts
    // at the bottom.
    if (show && !shown()) {
        strokeTime_ = 0.0f;
    }
    Show(show);
    if (!show) {
        return;
    }
    strokeTime_ = std::fmod(strokeTime_ + time().deltaTime, kStrokeSeconds);
    if (engine::GameObject* object = hand.Get()) {
        if (auto* rect = object->GetComponent<engine::RectTransform>()) {
            // Runs from -70 to just under 70: at 0.6 of 0.8 seconds it is (1.5 - 1) * 70 = 35.
            float rise = (2.0f * strokeTime_ / kStrokeSeconds - 1.0f) * kStroke;
            rect->anchoredPosition = handHome_ + glm::vec2(0.0f, rise);
        }
    }
}

void ClimbHint::Show(bool show) {
    if (engine::GameObject* object = panel.Get(); object && object->activeSelf() != show) {
        object->SetActive(show);
    }
}

} // namespace game
