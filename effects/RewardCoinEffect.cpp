/*
 * OnStart prepares the copies and the end point, then Animate runs burst, hover and flight in one
 * routine. The phase follows from two members: nowRewardCount above 0 means burst, and after that
 * hoverTime decides between hover and flight. rewardObjs and rewardObjPos are parallel lists, and
 * FlyCopies has to empty both before the routine ends. Each record's moveTime serves the burst
 * first and is reset for the flight.
 */
#include "effects/RewardCoinEffect.h"

#include <algorithm>
#include <cmath>

#include "effects/EffectSpace.h"
#include "effects/FlyProgress.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/core/Transform.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"

namespace game {

void RewardCoinEffect::Describe(engine::FieldTable& table) {
    table.Int("rewardType", &RewardCoinEffect::rewardType);
    table.Int("effectCount", &RewardCoinEffect::effectCount);
    table.Float("radius", &RewardCoinEffect::radius);
    table.Float("flySpeed", &RewardCoinEffect::flySpeed);
    table.Float("hoverTime", &RewardCoinEffect::hoverTime);
    table.Float("rotateSpedd", &RewardCoinEffect::rotateSpedd);
    table.Ref("startTran", &RewardCoinEffect::startTran);
    table.Ref("endTran", &RewardCoinEffect::endTran);
}

const char* RewardCoinEffect::CounterPath(std::int32_t type) {
    // Any type other than 1 means coins, matching the choice of effectObj in OnStart.
    return type == 1 ? "TopBar/DiamondBG/DiamondView" : "TopBar/GoldBG/MoneyView";
}

namespace {
engine::GameObject* Child(engine::Transform& parent, std::string_view name) {
    engine::Transform* child = parent.Find(name);
    return child ? &child->gameObject() : nullptr;
}

glm::quat Spin(const glm::vec3& degreesPerSecond, float seconds) {
    return engine::EulerToQuat(degreesPerSecond * seconds);
}
} // namespace

void RewardCoinEffect::OnStart() {
    coinObj = Child(transform(), "coinObj");
    diamondObj = Child(transform(), "diamondObj");
    for (engine::GameObject* child : {coinObj.Get(), diamondObj.Get()}) {
        if (child) {
            child->SetActive(false);
        }
    }
    effectObj = rewardType == 1 ? diamondObj : coinObj;
    engine::GameObject* counter = scene().Find(CounterPath(rewardType));
    // The counter belongs to the screen while the copies fly in the world, so its position is
    // converted through the main camera. This happens once, here; if the node or the counter is
    // absent, the end point stays where it was.
    if (engine::GameObject* end = endTran.Get(); end && counter) {
        end->transform().SetPosition(
            ScreenToWorld(engine::Camera::main(scene()), EffectWorldPosition(*counter)));
    }
    rewardObjs.clear();
    rewardObjPos.clear();
    engine::Random& random = engine::Service<engine::Random>::Get();
    const engine::GameObject* original = effectObj.Get();
    glm::vec3 start = startTran.Get() ? startTran->transform().position() : transform().position();
    // Without a template no copies are made. Animate then waits out the hover and ends with both
    // lists empty.
    for (std::int32_t i = 0; original && i < effectCount; ++i) {
        engine::GameObject& copy = scene().Instantiate(*original, &transform());
        copy.transform().SetPositionAndRotation(start, random.Rotation());
        copy.SetActive(true);
        // Separate statements fix which random value goes to which axis, since argument evaluation
        // order is unspecified.
        float x = random.Value();
        float y = random.Value();
        float z = random.Value();
        glm::vec3 spin = glm::vec3(ClampedLerp(0, 360, x), ClampedLerp(0, 360, y), ClampedLerp(0, 360, z));
        rewardObjs.push_back({0.0f, spin * rotateSpedd, &copy});
        glm::vec2 offset = random.InsideUnitCircle() * radius;
        // A z of 0 keeps the burst in a flat disc in the world's x-y plane.
        rewardObjPos.emplace_back(offset.x, offset.y, 0.0f);
    }
    rewardCount = nowRewardCount = static_cast<std::int32_t>(rewardObjs.size());
    StartRoutine(Animate());
}

engine::Routine RewardCoinEffect::Animate() {
    while (true) {
        float seconds = time().deltaTime;
        if (nowRewardCount >= 1) {
            // Read anew each frame, so the burst follows startTran if it moves.
            glm::vec3 start = startTran.Get() ? startTran->transform().position() : transform().position();
            for (std::size_t i = 0; i < rewardObjs.size(); ++i) {
                RewardObj& record = rewardObjs[i];
                engine::GameObject* copy = record.trnObj.Get();
                if (copy) {
                    // The path parameter reaches 1 at moveTime 0.2. At 2 per second that is 0.1 s
                    // of travel within a burst phase of 0.5 s.
                    copy->transform().SetPosition(
                        SlerpPoints(start, start + rewardObjPos[i], record.moveTime * 5.0f));
                }
                record.moveTime = AdvanceProgress(record.moveTime, 2.0f, seconds);
                if (copy) {
                    copy->transform().SetLocalRotation(copy->transform().localRotation() *
                                                       Spin(record.rotateSpeed, seconds));
                }
                // All records start at 0 and advance at the same rate, so they finish in the same
                // pass and the counter falls from 8 to 0 within one frame. The reset gives the
                // flight a progress of 0 to start from.
                if (record.moveTime >= 1.0f) {
                    --nowRewardCount;
                    record.moveTime = 0.0f;
                }
            }
        } else {
            // This branch covers both hover and flight, so the copies keep turning until they
            // arrive.
            for (RewardObj& record : rewardObjs) {
                if (engine::GameObject* copy = record.trnObj.Get()) {
                    copy->transform().SetLocalRotation(copy->transform().localRotation() *
                                                       Spin(record.rotateSpeed, seconds));
                }
            }
            // The value keeps falling below 0 once the hover is over, which holds the flight
            // branch open on all later frames.
            hoverTime -= seconds;
            if (hoverTime <= 0.0f) {
                glm::vec3 end = endTran.Get() ? endTran->transform().position() : glm::vec3(0.0f);
                FlyCopies(rewardObjs, rewardObjPos, end, flySpeed, seconds);
                // Checked right after FlyCopies, so the routine ends in the same frame that
                // removes the last copy.
                if (rewardObjs.empty() && rewardObjPos.empty()) {
                    co_return;
                }
            }
        }
        co_await engine::NextFrame();
    }
}

} // namespace game
