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
    engine::Ref<MainGenerator> mainGenerator;
    engine::Ref<ZombiesControl> zombiesControl;
    engine::Ref<TitleCursorScript> titleCursorScript;
    // The player's head count: raised by new members and gates, never lowered by deaths;
    // 1 counts the member the scene already holds.
    std::int32_t zombieCount = 1;

    static void Describe(engine::FieldTable& table);

    // One member at the given placement joins the crowd; the count rises and the label pops.
    void AddNewPeople(const glm::vec3& position, const glm::quat& rotation);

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
};

} // namespace game
