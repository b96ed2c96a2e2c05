#include "level/CountLabelAnchor.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "level/LevelScreens.h"
#include "level/MyCharacterController.h"
#include "level/ZombieScript.h"
#include "level/ZombiesControl.h"

namespace game {
namespace {
// The top of the lead character's cap over its feet, and how far the badge's middle keeps from
// it on the screen: above by about the badge's half height and a little, across by about half
// the badge's width and the head's. [Units: world units]
constexpr float kLeaderHeight = 2.6f;
constexpr float kClearAbove = 1.15f;
constexpr float kClearAcross = 1.6f;
} // namespace

void CountLabelAnchor::OnStart() {
    winsAtStart_ = LevelScreens::winRequests();
    lossesAtStart_ = LevelScreens::loseRequests();
}

void CountLabelAnchor::OnLateUpdate() {
    if (!hidden_ &&
        (LevelScreens::winRequests() != winsAtStart_ || LevelScreens::loseRequests() != lossesAtStart_)) {
        hidden_ = true;
        for (engine::TextMesh* text : gameObject().GetComponentsInChildren<engine::TextMesh>()) {
            text->SetEnabled(false);
        }
    }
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
    if (count == 0) {
        transform().SetLocalPosition(glm::vec3(0.0f));
        return;
    }
    glm::vec3 place = sum / static_cast<float>(count) + glm::vec3(0.0f, height, 0.0f);
    // Over a small crowd the middle is just behind the lead character, whose head would be under
    // the badge on the screen: the badge rises along the view's up until it clears the head.
    const engine::Camera* camera = engine::Camera::main(scene());
    if (camera && character) {
        const engine::Transform& view = camera->transform();
        glm::vec3 head = character->transform().position() + glm::vec3(0.0f, kLeaderHeight, 0.0f);
        glm::vec3 up = view.up();
        float across = std::abs(glm::dot(place - head, view.right()));
        float above = glm::dot(place - head, up);
        if (across < kClearAcross && above < kClearAbove) {
            place += up * (kClearAbove - above);
        }
    }
    transform().SetPosition(place);
}

} // namespace game
