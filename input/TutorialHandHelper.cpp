#include "input/TutorialHandHelper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Service.h"
#include "engine/input/Input.h"

namespace game {

void TutorialHandHelper::OnUpdate() {
    engine::Input* input = engine::Service<engine::Input>::TryGet();
    if (input == nullptr) {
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
