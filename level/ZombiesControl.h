#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"
#include "engine/time/Routine.h"
#include "engine/tween/TweenSystem.h"
#include "level/RoofSpots.h"

namespace game {

class ClimbBuildingScript;
class MyCharacterController;
class MyPlayerControl;
class TitleCursorScript;
class ZombieScript;

// The crowd manager: the ordered list of members and, every frame while the leader moves, a
// destination for each member on its formation point, sampled on the "Default" ground, at a
// speed that lets stragglers catch up (8 farther than 2 units, else 5). When the leader stands
// still every agent's speed is 0. Member i takes formation point i mod 100; with fewer points
// the members wrap around the points there are. The climb steps of the finale are here too.
class ZombiesControl : public engine::Component {
public:
    // Formation points beyond this many are shared: member i takes point i mod kFormationSize.
    static constexpr std::int32_t kFormationSize = 100;

    // The formation node; its children, in order, are the formation points.
    engine::Ref<engine::GameObject> points;
    // The crowd container.
    engine::Ref<engine::GameObject> zombieParent;
    engine::Ref<MyCharacterController> myCharacter;
    engine::Ref<TitleCursorScript> titleCursorScript;
    engine::Ref<MyPlayerControl> myPlayerControl;

    // The children of `points`, filled when the component is created.
    std::vector<engine::Ref<engine::GameObject>> pointList;
    // The members in join order; a destroyed entry counts as absent.
    std::vector<engine::Ref<ZombieScript>> zombieList;
    // Index in zombieList of the last member sent up the building; -1 when none.
    std::int32_t climberCount = -1;
    // Every member is up and the roof walk has been ordered.
    bool isAllOnTop = false;
    // The running roof walk, if any.
    engine::RoutineId demoMoveCoro;

    static void Describe(engine::FieldTable& table);

    void AddZombie(ZombieScript* member);
    void ReduceZombie(ZombieScript* member);
    void CreateDestinationPoints();
    // The "Default" ground under a point: a ray from 1.2 units above it, 25 units down.
    std::optional<glm::vec3> CreateDestiPoint(const glm::vec3& point) const;
    void ResetAgentSpeed();

    // ---- the climb of the finale ----
    // A climb of up to this many steps (every member up, then the step that orders the roof
    // walk) goes one member a step: 8 s of steady dragging at one step per 0.05 s.
    static constexpr std::int32_t kOneByOneSteps = 160;
    // A bigger crowd goes over the ladder in groups, so that its climb takes at most this many
    // steps all told: 7.5 s of dragging, whatever the crowd.
    static constexpr std::int32_t kGroupedSteps = 150;
    // How many members one step sends over a ladder of `rungs` with `members` in the crowd: 1
    // while the climb fits in kOneByOneSteps, else the fewest that fit it in kGroupedSteps.
    static std::int32_t ClimbBatch(std::int32_t members, std::int32_t rungs);

    // One step up: the next member onto the next rung, or the next group over the ladder onto
    // the roof (ClimbBatch); with every member up, the roof walk.
    void AddClimber(ClimbBuildingScript& building);
    // One step down: the last member sent up comes back to its formation spot; with nobody up,
    // `callback` (back to the ground).
    void ReduceClimber(ClimbBuildingScript& building, std::function<void()> callback);
    // Physics and navigation back on for every member.
    void SetAllAgentEnable();
    void StartDemoMove(ClimbBuildingScript& building);
    engine::Routine DemoMoveCoro(engine::Ref<ClimbBuildingScript> building);

    // The formation point of member `index` (wrapping), or nullptr without points.
    engine::GameObject* FormationPoint(std::size_t index) const;
    // Members alive in the list.
    std::size_t LiveMemberCount() const;
    // What the count label shows: the live members that are not on the ladder. The head count
    // differs from it: it keeps the dead and the climbers.
    std::int32_t LabelCount() const;
    // Sets the count label to LabelCount(), with its pop when `animate`.
    void ShowCountOnLabel(bool animate);

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    engine::GameObject* Leader() const;
    void PlaceLeader(const engine::GameObject& point, bool withRotation);
    // Sends `member` over the ladder towards a landing spot drawn for it, a dynamic body that
    // falls as it goes when `falling`, else kinematic.
    void ClimbOver(ClimbBuildingScript& building, ZombieScript& member, bool falling, float dt);
    // Gives `member`, climbing over the ladder towards `landing`, a place of its own on the roof
    // near it (none when the roof has no room).
    void TakeRoofPlace(const ClimbBuildingScript& building, ZombieScript& member, const glm::vec3& landing);
    // The member leaves its place on the roof, if it has one.
    void LeaveRoofPlace(ZombieScript& member);
    // Once on its landing spot, the member becomes kinematic and walks over to its own place.
    void GoToRoofPlace(ZombieScript& member);
    // The member becomes kinematic and comes to rest on what is under it (after the roof walk).
    void SettleOnRoof(ZombieScript& member);

    // Rungs of the building the climb is using; 0 before the first climb step.
    std::int32_t ladderRungs_ = 0;
    // The leader's part of the roof walk.
    engine::TweenHandle roofWalk_;
    // The ladder fell short: the whole crowd is on it and nobody is left to climb over it.
    bool ladderShort_ = false;
    // The places on the roof of the members who climbed over the ladder: the cell each took,
    // where it stands there, and whether the roof walk has taken it along instead.
    struct RoofPlace {
        engine::Ref<ZombieScript> member;
        std::int32_t cell = -1;
        glm::vec3 stand{0.0f};
        bool walking = false;
    };
    RoofSpots roofSpots_;
    std::vector<RoofPlace> roofPlaces_;
    // This frame's ground under each formation point, and whether it has been sampled yet.
    std::vector<std::optional<glm::vec3>> groundSamples_;
    std::vector<std::uint8_t> sampled_;
};

} // namespace game
