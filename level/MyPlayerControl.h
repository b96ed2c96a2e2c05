#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"
#include "engine/tween/TweenSystem.h"

namespace game {

class MainGenerator;
class TitleCursorScript;
class ZombiesControl;

// The lead character's head count and intake: it turns new members into counted members of
// the crowd, and handles the trigger volumes the lead character runs into: gates ("Zone"),
// the finish ("Finish") and bystanders ("People").
class MyPlayerControl : public engine::Component {
public:
    // The most members a crowd holds (the crowd's frame figures in docs/performance.md hold up
    // to here). Gates, bystanders and upgrades beyond it raise the head count as usual but make
    // no further member, which the log says once per level.
    static constexpr std::int32_t kMaxMembers = 3000;

    engine::Ref<MainGenerator> mainGenerator;
    engine::Ref<ZombiesControl> zombiesControl;
    engine::Ref<TitleCursorScript> titleCursorScript;
    // The player's head count: raised by new members and gates, never lowered by deaths;
    // 1 counts the member the scene already holds.
    std::int32_t zombieCount = 1;

    static void Describe(engine::FieldTable& table);

    // One member at the given placement joins the crowd (none when it is full); the count rises
    // and the label pops.
    void AddNewPeople(const glm::vec3& position, const glm::quat& rotation);
    // How many of `wanted` new members the crowd still takes, at most kMaxMembers in all; says
    // once per level that the crowd is full when it takes fewer.
    std::int32_t MemberRoom(std::int32_t wanted);
    // Raises the head count for `count` people who join beyond a full crowd, with no member.
    void AddPeopleBeyondFullCrowd(std::int32_t count);

protected:
    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void EnterGate(engine::Collider& gate);
    void EnterFinish(engine::Collider& finish);
    void EnterPeople(engine::Collider& person);
    // A member for a gate: within one unit of the leader in x and z, facing as it does.
    void CreateGateMember();

    float finishTimer_ = 0.0f;
    bool crowdFullLogged_ = false;
};

} // namespace game
