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
        if (touch.phase == engine::TouchPhase::Began) {
            gameObject().SetActive(false);
            return;
        }
    }
}

} // namespace game
