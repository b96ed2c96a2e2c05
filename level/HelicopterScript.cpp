#include "level/HelicopterScript.h"

#include "engine/core/Scene.h"

namespace game {

void HelicopterScript::OnStart() {
    if (engine::GameObject* rotor = rotorTrans.Get()) {
        // Half a turn every 0.2 s, each loop adding to the last.
        scene()
            .tweens()
            .LocalRotateTo(*rotor, glm::vec3(0.0f, 180.0f, 0.0f), 0.2f)
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Incremental)
            .SetRotateMode(engine::RotateMode::Beyond360);
    }
}

} // namespace game
