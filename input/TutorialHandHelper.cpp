#include "input/TutorialHandHelper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Service.h"
#include "engine/input/Input.h"
#include "input/GlobalTouchManager3.h"

namespace game {

void TutorialHandHelper::OnUpdate() {
    engine::Input* input = engine::Service<engine::Input>::TryGet();
    if (input == nullptr) {
        return;
    }
    // The stick or the steering keys steer: the player is playing without a finger.
    if (GlobalTouchManager3* hub = GlobalTouchManager3::GetInstance(); hub && hub->IsStickSteering()) {
        gameObject().SetActive(false);
        return;
    }
    for (const engine::Touch& touch : input->touches()) {
        // A press on the home screen starts the level and the same finger steers on, so a finger
        // that moves counts as the first touch too: the player is already playing.
        bool moved = touch.phase == engine::TouchPhase::Moved && touch.deltaPosition != glm::vec2(0.0f);
        if (touch.phase == engine::TouchPhase::Began || moved) {
            gameObject().SetActive(false);
            return;
        }
    }
}

} // namespace game
