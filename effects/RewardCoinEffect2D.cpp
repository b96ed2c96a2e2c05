/*
 * OnStart clones the template and moves the end node, and Animate then spreads the copies and
 * passes them to FlyCopies until both parallel lists are empty. nowRewardCount alone separates
 * burst from flight. The burst works in effect-local positions and the flight in effect world
 * positions, so the two must not be mixed. With no copies at all, the routine finishes on its
 * first pass and still calls playEnd.
 */
#include "effects/RewardCoinEffect2D.h"

#include "effects/EffectSpace.h"
#include "effects/FlyProgress.h"
#include "effects/RewardCoinEffect.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/core/Transform.h"
#include "engine/random/Random.h"

namespace game {

void RewardCoinEffect2D::Describe(engine::FieldTable& table) {
    table.Int("rewardType", &RewardCoinEffect2D::rewardType);
    table.Int("effectCount", &RewardCoinEffect2D::effectCount);
    table.Float("radius", &RewardCoinEffect2D::radius);
    table.Float("flySpeed", &RewardCoinEffect2D::flySpeed);
    table.Float("hoverTime", &RewardCoinEffect2D::hoverTime).Optional();
    table.Ref("startTran", &RewardCoinEffect2D::startTran);
    table.Ref("endTran", &RewardCoinEffect2D::endTran);
}

void RewardCoinEffect2D::OnStart() {
    engine::Transform* coinChild = transform().Find("coinObj");
    engine::Transform* diamondChild = transform().Find("diamondObj");
    coinObj = coinChild ? &coinChild->gameObject() : nullptr;
    diamondObj = diamondChild ? &diamondChild->gameObject() : nullptr;
    // Both templates are hidden, not just the chosen one, so that only the copies made below are
    // seen.
    for (engine::GameObject* child : {coinObj.Get(), diamondObj.Get()}) {
        if (child) {
            child->SetActive(false);
        }
    }
    // Any rewardType other than 1 selects coins, in step with the counter path looked up next.
    effectObj = rewardType == 1 ? diamondObj : coinObj;
    engine::GameObject* counter = scene().Find(RewardCoinEffect::CounterPath(rewardType));
    if (engine::GameObject* end = endTran.Get(); end && counter) {
        // The screens' own space: no camera between the counter and the copies.
        SetEffectWorldPosition(*end, EffectWorldPosition(*counter) + glm::vec3(37.0f, 0.0f, 0.0f));
    }
    rewardObjs.clear();
    rewardObjPos.clear();
    engine::Random& random = engine::Service<engine::Random>::Get();
    const engine::GameObject* original = effectObj.Get();
    for (std::int32_t i = 0; original && i < effectCount; ++i) {
        engine::GameObject& copy = scene().Instantiate(*original, &transform());
        // Only the rotation is taken from startTran here. The position comes from the first pass
        // of Animate, where a moveTime of 0 puts each copy exactly on the start point.
        if (engine::GameObject* start = startTran.Get()) {
            copy.transform().SetRotation(start->transform().rotation());
        }
        copy.SetActive(true);
        rewardObjs.push_back({0.0f, &copy});
        glm::vec2 offset = random.InsideUnitCircle() * radius;
        // The same index in rewardObjs and rewardObjPos belongs to one copy, so the two are filled
        // together.
        rewardObjPos.emplace_back(offset.x, offset.y, 0.0f);
    }
    rewardCount = nowRewardCount = static_cast<std::int32_t>(rewardObjs.size());
    StartRoutine(Animate());
}

engine::Routine RewardCoinEffect2D::Animate() {
    while (true) {
        float seconds = time().deltaTime;
        if (nowRewardCount >= 1) {
            glm::vec3 start = startTran.Get() ? EffectLocalPosition(*startTran.Get()) : glm::vec3(0.0f);
            for (std::size_t i = 0; i < rewardObjs.size(); ++i) {
                RewardObj& record = rewardObjs[i];
                if (engine::GameObject* copy = record.trnObj.Get()) {
                    // The offset is complete at moveTime 0.1, about 0.03 s at 3 per second; the
                    // clamp then holds the copy on its burst point for the rest of the phase.
                    SetEffectLocalPosition(*copy, glm::mix(start, start + rewardObjPos[i],
                                                           std::clamp(record.moveTime * 10.0f, 0.0f, 1.0f)));
                }
                record.moveTime = AdvanceProgress(record.moveTime, 3.0f, seconds);
                // The phase ends at 0.8 instead of 1, after about 0.27 s. The records advance in
                // step, so all of them cross it in one pass, and the reset to 0 lets the flight
                // begin from the start.
                if (record.moveTime >= 0.8f) {
                    --nowRewardCount;
                    record.moveTime = 0.0f;
                }
            }
        } else {
            // The end point is read each frame, so the copies follow the node if it moves; if it
            // is gone they head for the origin.
            glm::vec3 end = endTran.Get() ? EffectWorldPosition(*endTran.Get()) : glm::vec3(0.0f);
            FlyCopies(rewardObjs, rewardObjPos, end, flySpeed, seconds);
        }
        // While nowRewardCount is above 0 the lists hold copies, so this can only be true after
        // the flight branch has run.
        if (rewardObjs.empty() && rewardObjPos.empty()) {
            if (playEnd) {
                playEnd();
            }
            co_return;
        }
        co_await engine::NextFrame();
    }
}

} // namespace game
