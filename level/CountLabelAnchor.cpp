/*
 * After the frame's other updates, averages the positions of the crowd members that still exist
 * and places this object above that average, or back on its parent when there is nothing to
 * average.
 */
#include "level/CountLabelAnchor.h"

#include "engine/core/GameObject.h"
#include "level/MyCharacterController.h"
#include "level/ZombieScript.h"
#include "level/ZombiesControl.h"

namespace game {

void CountLabelAnchor::OnLateUpdate() {
    const ZombiesControl* control = zombiesControl.Get();
    const MyCharacterController* character = control ? control->myCharacter.Get() : nullptr;
    bool climbing = character && (character->isClimbing || control->isAllOnTop);
    glm::vec3 sum{0.0f};
    int count = 0;
    if (control && !climbing) {
        for (const engine::Ref<ZombieScript>& ref : control->zombieList) {
            if (const ZombieScript* member = ref.Get()) {
                sum += member->transform().position();
                ++count;
            }
        }
    }
    // Zero stands for a missing control, an empty crowd and the climb alike. Returning here also
    // keeps the average below from dividing by zero.
    if (count == 0) {
        transform().SetLocalPosition(glm::vec3(0.0f));
        return;
    }
    transform().SetPosition(sum / static_cast<float>(count) + glm::vec3(0.0f, height, 0.0f));
}

} // namespace game
