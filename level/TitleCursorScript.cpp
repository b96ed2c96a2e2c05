#include "level/TitleCursorScript.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/render/TextMesh.h"
#include "level/LevelScreens.h"
#include "level/MyCharacterController.h"
#include "level/ZombiesControl.h"
#include "progress/Saturating.h"

namespace game {
namespace {
constexpr float kHeightAboveMember = 2.07f;
constexpr float kPopScale = 1.3f;
constexpr float kPopSeconds = 0.2f;
} // namespace

void TitleCursorScript::Describe(engine::FieldTable& table) {
    table.Ref("zombiesParent", &TitleCursorScript::zombiesParent);
    table.Ref("textMesh", &TitleCursorScript::textMesh);
    table.Ref("zombiesControl", &TitleCursorScript::zombiesControl);
    table.Int("zCount", &TitleCursorScript::zCount).Optional();
    table.Int("followIndex", &TitleCursorScript::followIndex).Optional();
}

void TitleCursorScript::Place() {
    engine::GameObject* parent = zombiesParent.Get();
    if (!parent || parent->transform().childCount() == 0) {
        return;
    }
    const engine::Transform& crowd = parent->transform();
    // An index past the last member follows the last one.
    std::size_t index =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(followIndex, 0)), crowd.childCount() - 1);
    transform().SetPosition(crowd.GetChild(index)->position() + glm::vec3(0.0f, kHeightAboveMember, 0.0f));
}

void TitleCursorScript::SetText() {
    if (engine::TextMesh* text = textMesh.Get()) {
        text->text = std::to_string(zCount);
    }
}

void TitleCursorScript::ChangeCountText(std::int32_t count, bool animate) {
    zCount = count;
    SetText();
    if (textTweener.IsActive()) {
        textTweener.Kill(false);
    }
    textTweener = {};
    engine::TextMesh* text = textMesh.Get();
    if (!animate || !text) {
        return;
    }
    engine::GameObject& body = text->gameObject();
    // A pop can be cut off halfway by the next one. Starting again from scale 1 keeps a label
    // stopped at 1.2 from growing from there.
    body.transform().SetLocalScale(glm::vec3(1.0f));
    engine::Ref<engine::GameObject> bodyRef = &body;
    textTweener = scene().tweens().ScaleTo(body, glm::vec3(kPopScale), kPopSeconds).OnComplete([bodyRef] {
        // The closure holds a Ref, so a label destroyed while it grows simply ends the pop here.
        if (engine::GameObject* shrinking = bodyRef.Get()) {
            shrinking->scene().tweens().ScaleTo(*shrinking, glm::vec3(1.0f), kPopSeconds);
        }
    });
}

void TitleCursorScript::ReduceCountText(std::int32_t /*value*/) {
    zCount = SaturatingSubtract(zCount, 1);
    SetText();
    ZombiesControl* control = zombiesControl.Get();
    // The crowd has run out when the count reaches 0 or, should the count have been set from
    // elsewhere, when no member is left alive.
    bool crowdLeft = !control || control->LiveMemberCount() > 0;
    if (zCount > 0 && crowdLeft) {
        return;
    }
    MyCharacterController* character = control ? control->myCharacter.Get() : nullptr;
    if (character && character->isClimbing) {
        return;
    }
    // The level is lost once; later reductions of an empty crowd change only the text.
    if (loseShown_) {
        return;
    }
    loseShown_ = true;
    if (engine::TextMesh* text = textMesh.Get()) {
        if (engine::Transform* body = text->transform().parent()) {
            body->gameObject().SetActive(false);
        }
    }
    // Members die only by the gunmen's shots: the crowd was shot down on the way.
    LevelScreens::PushLoseScreen(LoseCause::Gunmen);
}

} // namespace game
