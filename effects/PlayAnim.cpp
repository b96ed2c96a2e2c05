/*
 * Plays a reward flight from a start image to the coin or diamond counter, leaving the flight
 * itself to ResEffect. OnStart places the end nodes, hides the templates and prepares the effect.
 * StartPlay then runs a routine that calls Play once after a short wait and keeps the end nodes on
 * the counters. The effect's callback reports back to the caller and schedules the removal of this
 * object.
 */
#include "effects/PlayAnim.h"

#include <vector>

#include "effects/EffectSpace.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace game {

void PlayAnim::Describe(engine::FieldTable& table) {
    table.Ref("startImg", &PlayAnim::startImg);
    table.Ref("coinEndImg", &PlayAnim::coinEndImg);
    table.Ref("diamondEndImg", &PlayAnim::diamondEndImg);
    table.Ref("coinTemplate", &PlayAnim::coinTemplate);
    table.Ref("diamondTemplate", &PlayAnim::diamondTemplate);
    table.Ref("gameObjectPool", &PlayAnim::gameObjectPool);
    table.Ref("resEffect", &PlayAnim::resEffect);
    table.Int("moneyNumber", &PlayAnim::moneyNumber);
    table.Int("rewardtype", &PlayAnim::rewardtype);
}

void PlayAnim::PlaceTargets() {
    const engine::Camera* camera = engine::Camera::main(scene());
    auto place = [&](engine::GameObject* node, const char* path) {
        engine::GameObject* counter = scene().Find(path);
        // Each node is handled on its own: if it or its counter is absent, it stays where it is.
        if (node && counter) {
            node->transform().SetPosition(ScreenToWorld(camera, EffectWorldPosition(*counter)));
        }
    };
    place(coinEndImg.Get(), kCoinCounter);
    place(diamondEndImg.Get(), kDiamondCounter);
}

void PlayAnim::OnStart() {
    PlaceTargets();
    std::vector<engine::GameObject*> templates;
    // 1 picks the diamond template and 0 the coin template; another value leaves the list empty.
    if (rewardtype == 1) {
        templates.push_back(diamondTemplate.Get());
    } else if (rewardtype == 0) {
        templates.push_back(coinTemplate.Get());
    }
    for (engine::GameObject* object : {gameObjectPool.Get(), coinTemplate.Get(), diamondTemplate.Get()}) {
        if (object) {
            object->SetActive(false);
        }
    }
    if (ResEffect* effect = resEffect.Get()) {
        effect->Init(gameObjectPool.Get(), &templates);
    }
}

void PlayAnim::StartPlay(callBack back) {
    StartRoutine(GetEndVector(std::move(back)));
}

engine::Routine PlayAnim::GetEndVector(callBack back) {
    co_await engine::WaitForSeconds(0.05);
    Play(moneyNumber, back);
    // The loop has no exit of its own. It goes on after Play so that the end nodes follow counters
    // that move during the flight.
    while (true) {
        PlaceTargets();
        co_await engine::NextFrame();
    }
}

void PlayAnim::Play(std::int32_t coinnumber, callBack back) {
    ResEffect* effect = resEffect.Get();
    engine::GameObject* target = rewardtype == 1 ? diamondEndImg.Get() : coinEndImg.Get();
    // With no effect or no end node nothing is played, `back` is not called and the object is not
    // destroyed from here.
    if (!effect || !target) {
        return;
    }
    // Without a start image the flight begins at this object.
    glm::vec3 source = startImg.Get() ? startImg->transform().position() : transform().position();
    // The callback holds a reference it can test instead of `this`, because the object may be gone
    // by the time it runs.
    engine::Ref<engine::GameObject> self = &gameObject();
    effect->Play(0, source, *target, coinnumber, [back, self](std::int32_t n) {
        // `back` runs only for n == 0, while every call asks for the object to be destroyed after
        // a delay of 1.0.
        if (n == 0 && back) {
            back();
        }
        if (engine::GameObject* object = self.Get()) {
            object->scene().Destroy(*object, 1.0);
        }
    });
}

} // namespace game
