/*
 * Plays one reward icon from start to finish in a single coroutine. Startup picks the coin or
 * diamond child, puts the end node on the counter and draws a random spin. The coroutine then
 * turns the icon and counts hoverTime down; once that runs out, it pulls the icon towards the end
 * node, still spinning, until it hides the icon and ends.
 */
#include "effects/AloneCoinEffect.h"

#include "effects/EffectSpace.h"
#include "effects/FlyProgress.h"
#include "effects/RewardCoinEffect.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/core/Transform.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"

namespace game {

void AloneCoinEffect::Describe(engine::FieldTable& table) {
    table.Int("rewardType", &AloneCoinEffect::rewardType);
    table.Float("flySpeed", &AloneCoinEffect::flySpeed);
    table.Float("hoverTime", &AloneCoinEffect::hoverTime);
    table.Ref("startPos", &AloneCoinEffect::startPos).Optional();
    table.Ref("endPos", &AloneCoinEffect::endPos);
}

// Changes nothing when the counter or endPos is missing, so the end node then stays where it was.
void AloneCoinEffect::PlaceEnd() {
    engine::GameObject* counter = scene().Find(RewardCoinEffect::CounterPath(rewardType));
    if (engine::GameObject* end = endPos.Get(); end && counter) {
        end->transform().SetPosition(
            ScreenToWorld(engine::Camera::main(scene()), EffectWorldPosition(*counter)));
    }
}

void AloneCoinEffect::OnStart() {
    engine::Transform* coinChild = transform().Find("coinObj");
    engine::Transform* diamondChild = transform().Find("diamondObj");
    coinTrn = coinChild ? &coinChild->gameObject() : nullptr;
    diamondTrn = diamondChild ? &diamondChild->gameObject() : nullptr;
    for (engine::GameObject* child : {coinTrn.Get(), diamondTrn.Get()}) {
        if (child) {
            child->SetActive(false);
        }
    }
    // Both children were just hidden, so at most one shows. Any rewardType other than 1 picks the
    // coin.
    effectTrn = rewardType == 1 ? diamondTrn : coinTrn;
    PlaceEnd();
    if (engine::GameObject* effect = effectTrn.Get()) {
        effect->SetActive(true);
    }
    engine::Random& random = engine::Service<engine::Random>::Get();
    float x = random.Value();
    float y = random.Value();
    float z = random.Value();
    rotateSpeed = {ClampedLerp(0, 360, x), ClampedLerp(0, 360, y), ClampedLerp(0, 360, z)};
    StartRoutine(Animate());
}

engine::Routine AloneCoinEffect::Animate() {
    while (true) {
        float seconds = time().deltaTime;
        engine::GameObject* effect = effectTrn.Get();
        if (effect) {
            engine::Transform& node = effect->transform();
            node.SetLocalRotation(node.localRotation() * engine::EulerToQuat(rotateSpeed * seconds));
        }
        hoverTime -= seconds;
        if (hoverTime > 0.0f) {
            co_await engine::NextFrame();
            continue;
        }
        // The counter may have moved since the last frame.
        PlaceEnd();
        // The blend starts from the icon's current position, not from where the flight began, so
        // each frame covers a share of the distance left: at moveTime 0.5, half of it. Without
        // endPos the icon stays put while its progress still advances.
        if (effect && endPos.Get()) {
            glm::vec3 at = effect->transform().position();
            effect->transform().SetPosition(
                glm::mix(at, endPos->transform().position(), std::clamp(moveTime, 0.0f, 1.0f)));
        }
        moveTime = AdvanceProgress(moveTime, flySpeed, seconds);
        if (moveTime >= 0.98f) {
            if (effect) {
                effect->SetActive(false);
            }
            co_return;
        }
        co_await engine::NextFrame();
    }
}

} // namespace game
