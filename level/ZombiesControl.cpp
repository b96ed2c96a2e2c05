#include "level/ZombiesControl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "feedback/MyAudioHelper.h"
#include "level/ClimbBuildingScript.h"
#include "level/LevelScreens.h"
#include "level/MyCharacterController.h"
#include "level/MyPlayerControl.h"
#include "level/TitleCursorScript.h"
#include "level/ZombieScript.h"

namespace game {

void ZombiesControl::Describe(engine::FieldTable& table) {
    table.Ref("points", &ZombiesControl::points);
    table.Ref("zombieParent", &ZombiesControl::zombieParent);
    table.Ref("myCharacter", &ZombiesControl::myCharacter);
    table.Ref("titleCursorScript", &ZombiesControl::titleCursorScript);
    table.Ref("myPlayerControl", &ZombiesControl::myPlayerControl);
}

void ZombiesControl::OnCreate() {
    pointList.clear();
    // Neither points nor zombieParent is tested for null, so both have to be set before the
    // component is created.
    for (engine::Transform* child : points->transform().children()) {
        pointList.emplace_back(&child->gameObject());
    }
    zombieList.clear();
    for (engine::Transform* child : zombieParent->transform().children()) {
        zombieList.emplace_back(child->gameObject().GetComponent<ZombieScript>());
    }
}

void ZombiesControl::OnUpdate() {
    // At 0 only member 0 is up and the rest are still steered; CreateDestinationPoints passes over
    // a member on a rung because its agent is disabled.
    if (climberCount > 0) {
        return;
    }
    MyCharacterController* character = myCharacter.Get();
    if (character && glm::length(character->moveDirection()) > 0.1f) {
        CreateDestinationPoints();
    } else {
        ResetAgentSpeed();
    }
}

engine::GameObject* ZombiesControl::FormationPoint(std::size_t index) const {
    // With 120 points only the first 100 are used, so member 105 gets point 5; with 30 points
    // member 35 gets point 5. The test for 0 keeps the modulo below from dividing by zero.
    std::size_t count = std::min<std::size_t>(pointList.size(), kFormationSize);
    if (count == 0) {
        return nullptr;
    }
    return pointList[index % count].Get();
}

std::optional<glm::vec3> ZombiesControl::CreateDestiPoint(const glm::vec3& point) const {
    engine::PhysicsWorld* world = scene().GetSystem<engine::PhysicsWorld>();
    if (!world) {
        return std::nullopt;
    }
    // Starting above the point finds ground that lies up to 1.2 units higher than it; the ray ends
    // 23.8 units below it.
    auto hit = world->Raycast(point + glm::vec3(0.0f, 1.2f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), 25.0f,
                              1u << engine::layers::kDefault);
    if (!hit) {
        return std::nullopt;
    }
    return hit->point;
}

void ZombiesControl::CreateDestinationPoints() {
    // The pointer ray from the main camera must meet something, else nobody moves this frame.
    engine::Camera* camera = engine::Camera::main(scene());
    engine::PhysicsWorld* world = scene().GetSystem<engine::PhysicsWorld>();
    if (!camera || !world) {
        return;
    }
    engine::Ray ray = camera->ScreenPointToRay(engine::Service<engine::Input>::Get().pointerPosition());
    if (!world->Raycast(ray.origin, ray.direction, std::numeric_limits<float>::infinity(),
                        engine::layers::kDefaultRaycastMask)) {
        return;
    }
    // Members beyond the hundredth share formation points, and every ray of this loop sees the
    // same world: each point's ground is sampled once and handed to all the members on it.
    std::size_t pointCount = std::min<std::size_t>(pointList.size(), kFormationSize);
    // The buffers are members, so their storage is reused from frame to frame; assign also wipes
    // the samples of the last frame, which would be stale once the leader has moved.
    groundSamples_.assign(pointCount, std::nullopt);
    sampled_.assign(pointCount, 0);
    for (std::size_t i = 0; i < zombieList.size(); ++i) {
        engine::GameObject* point = FormationPoint(i);
        if (!point) {
            return;
        }
        // This is the same modulo FormationPoint uses, so slot and point agree. pointCount cannot
        // be 0 here, because FormationPoint would have returned nullptr.
        std::size_t slot = i % pointCount;
        // The flag tells a point not yet tried from one whose ray found no ground: a miss is
        // stored as an empty sample and is not cast again for the other members on that point.
        if (!sampled_[slot]) {
            sampled_[slot] = 1;
            groundSamples_[slot] = CreateDestiPoint(point->transform().position());
        }
        const std::optional<glm::vec3>& sample = groundSamples_[slot];
        if (!sample) {
            continue;
        }
        ZombieScript* member = zombieList[i].Get();
        engine::NavMeshAgent* agent = member ? member->agent.Get() : nullptr;
        if (!agent || !agent->enabled()) {
            continue;
        }
        agent->SetDestination(*sample);
        float distance = glm::distance(agent->transform().position(), *sample);
        agent->speed = distance > 2.0f ? 8.0f : 5.0f;
    }
}

void ZombiesControl::ResetAgentSpeed() {
    for (const engine::Ref<ZombieScript>& ref : zombieList) {
        if (ZombieScript* member = ref.Get()) {
            if (engine::NavMeshAgent* agent = member->agent.Get()) {
                // Only the speed is cleared; the destination stays. ZombieScript also reads this 0
                // and lets the run animation die down.
                agent->speed = 0.0f;
            }
        }
    }
}

void ZombiesControl::AddZombie(ZombieScript* member) {
    // Joining at the end leaves everyone else's index, and so their formation point, unchanged.
    // The label is not refreshed here.
    zombieList.emplace_back(member);
}

void ZombiesControl::ReduceZombie(ZombieScript* member) {
    engine::Ref<ZombieScript> ref = member;
    auto it = std::find(zombieList.begin(), zombieList.end(), ref);
    if (it != zombieList.end()) {
        // Erasing keeps the order, but each later member moves down one index and takes the
        // formation point before its own.
        zombieList.erase(it);
    }
    // The member has to be out of the list by now: ReduceCountText asks LiveMemberCount whether
    // anyone is left, and a last member still listed would hide the loss.
    if (TitleCursorScript* label = titleCursorScript.Get()) {
        label->ReduceCountText(1);
    }
}

std::size_t ZombiesControl::LiveMemberCount() const {
    return static_cast<std::size_t>(
        std::count_if(zombieList.begin(), zombieList.end(),
                      [](const engine::Ref<ZombieScript>& ref) { return !ref.IsDestroyed(); }));
}

std::int32_t ZombiesControl::LabelCount() const {
    // Members 0 to climberCount are up; those below the ladder's rung count stand on it.
    std::size_t onLadder = static_cast<std::size_t>(std::clamp(climberCount + 1, 0, ladderRungs_));
    // With 8 rungs, a climberCount of 4 gives 5 on the ladder; a climberCount of 11 gives 8, so
    // members 8 to 11, already over the top, count for the label again. Before the climb -1 gives
    // 0. The cut to the list size keeps the end iterator below inside the list.
    onLadder = std::min(onLadder, zombieList.size());
    std::size_t ladder = static_cast<std::size_t>(
        std::count_if(zombieList.begin(), zombieList.begin() + static_cast<std::ptrdiff_t>(onLadder),
                      [](const engine::Ref<ZombieScript>& ref) { return !ref.IsDestroyed(); }));
    return static_cast<std::int32_t>(LiveMemberCount() - ladder);
}

void ZombiesControl::ShowCountOnLabel(bool animate) {
    if (TitleCursorScript* label = titleCursorScript.Get()) {
        label->ChangeCountText(LabelCount(), animate);
    }
}

} // namespace game

// ---- the climb of the finale ----

namespace game {
namespace {
// The area mask of members back on the ground: areas 0, 1 and 2.
constexpr std::uint32_t kGroundAreas = 7;
// How far the roof walk takes the members on the roof and the leader, world units along +z.
constexpr float kMemberRoofWalk = 3.5f;
constexpr float kLeaderRoofWalk = 2.5f;
// A member's pace from its landing spot to its own place on the roof, world units per second.
constexpr float kRoofPlaceSpeed = 4.0f;
// The shortest of the moves onto the roof, seconds.
constexpr float kShortestMove = 0.1f;
// World units per second squared, for a member's fall onto the roof.
constexpr float kGravity = 9.81f;

engine::Rigidbody* BodyOf(engine::GameObject& object) {
    return object.GetComponent<engine::Rigidbody>();
}

void SetKinematic(engine::GameObject& object, bool kinematic) {
    if (engine::Rigidbody* body = BodyOf(object)) {
        body->SetKinematic(kinematic);
    }
}
} // namespace

engine::GameObject* ZombiesControl::Leader() const {
    MyPlayerControl* player = myPlayerControl.Get();
    return player ? &player->gameObject() : nullptr;
}

void ZombiesControl::PlaceLeader(const engine::GameObject& point, bool withRotation) {
    engine::GameObject* leader = Leader();
    if (!leader) {
        return;
    }
    // A quick climb places the leader while its walk to the building's foot is still running,
    // and a step down may come during the roof walk: neither walk may carry it on from its new
    // place. Only those two end here; the finish's win timer runs on the leader's object too.
    if (MyCharacterController* character = myCharacter.Get()) {
        character->StopFootWalk();
    }
    roofWalk_.Kill();
    if (withRotation) {
        leader->transform().SetPositionAndRotation(point.transform().position(),
                                                   point.transform().rotation());
    } else {
        leader->transform().SetPosition(point.transform().position());
    }
    // A kinematic body is not pulled by gravity, so the leader stays on the point it was just
    // given.
    SetKinematic(*leader, true);
}

void ZombiesControl::AddClimber(ClimbBuildingScript& building) {
    auto memberCount = static_cast<std::int32_t>(zombieList.size());
    TitleCursorScript* label = titleCursorScript.Get();
    float dt = time().deltaTime;
    ladderRungs_ = building.maxClimbCount;

    if (climberCount + 1 >= memberCount) {
        if (isAllOnTop) {
            return;
        }
        std::int32_t onRoof = memberCount - building.maxClimbCount;
        if (onRoof < 1) {
            // Every member is on the ladder and nobody is left to climb over it: the crowd can
            // no longer grow, so the level is lost instead of hanging on the wall for ever.
            if (!ladderShort_) {
                ladderShort_ = true;
                LevelScreens::PushLoseScreen(LoseCause::Ladder);
            }
            return;
        }
        ShowCountOnLabel(false);
        if (label) {
            label->followIndex = building.maxClimbCount;
        }
        if (building.endPoint) {
            PlaceLeader(*building.endPoint, true);
        }
        for (std::int32_t i = building.maxClimbCount; i < memberCount; ++i) {
            if (ZombieScript* member = zombieList[static_cast<std::size_t>(i)].Get()) {
                if (engine::Animator* anim = member->animator.Get()) {
                    anim->SetFloat("Forward", 2.0f);
                }
                if (building.endPoint) {
                    member->transform().SetRotation(building.endPoint->transform().rotation());
                }
            }
        }
        isAllOnTop = true;
        MyAudioHelper::Sound(&MyAudioHelper::PlayUseActionAudio);
        StartDemoMove(building);
        return;
    }

    climberCount += 1;
    MyAudioHelper::Sound(&MyAudioHelper::PlayClimbStepAudio);
    std::int32_t c = climberCount;
    ZombieScript* member = zombieList[static_cast<std::size_t>(c)].Get();

    if (c < building.maxClimbCount) {
        engine::LogLine("climberCount :" + std::to_string(c));
        if (member) {
            SetKinematic(member->gameObject(), true);
            if (engine::NavMeshAgent* agent = member->agent.Get()) {
                agent->SetEnabled(false);
            }
            if (engine::GameObject* rung = building.positions[static_cast<std::size_t>(c)].Get()) {
                scene().tweens().MoveTo(member->gameObject(), rung->transform().position(), 0.3f);
                member->transform().SetRotation(rung->transform().rotation());
            }
            if (engine::Animator* anim = member->animator.Get()) {
                anim->SetFloat("Forward", 0.6f, 0.2f, dt);
            }
        }
        ShowCountOnLabel(false);
        return;
    }

    // The ladder is full: this member climbs over it, and with a big crowd the next ones of its
    // group with it, in one step: one sound, one count. A member alone falls as it climbs, as it
    // always did; a group flies the same way kinematic. A dynamic member in the air puts the
    // whole crowd back into the physics' broadphase for its contacts (the first one costs a
    // frame of 60 ms at 2300 members), and a group of them would pile up contacts; the tween
    // carries the member either way.
    std::int32_t batch = ClimbBatch(memberCount, building.maxClimbCount);
    std::int32_t last = std::min(memberCount, c + batch) - 1;
    for (std::int32_t i = c; i <= last; ++i) {
        if (ZombieScript* climber = zombieList[static_cast<std::size_t>(i)].Get()) {
            ClimbOver(building, *climber, batch == 1, dt);
        }
    }
    climberCount = last;
    ShowCountOnLabel(false);
    if (building.endPoint) {
        PlaceLeader(*building.endPoint, true);
    }
}

std::int32_t ZombiesControl::ClimbBatch(std::int32_t members, std::int32_t rungs) {
    std::int32_t over = members - std::max(rungs, 0);
    if (members + 1 <= kOneByOneSteps || over <= 0) {
        return 1;
    }
    // The rungs take a step each and the roof walk one more; the rest of the steps go over.
    std::int32_t overSteps = std::max(kGroupedSteps - std::max(rungs, 0) - 1, 1);
    return (over + overSteps - 1) / overSteps;
}

void ZombiesControl::ClimbOver(ClimbBuildingScript& building, ZombieScript& member, bool falling, float dt) {
    // The member flies to the landing spot drawn for it, falling as it goes when `falling` (a
    // dynamic body, as it always did: the gunmen by the building see it so), then becomes
    // kinematic and walks over to a place of its own on the roof nearby. A crowd standing on the
    // roof is moved by the game, not pushed apart by the physics, so it costs no more than on the
    // track.
    if (!building.endPoints.empty()) {
        int spot =
            engine::Service<engine::Random>::Get().Range(0, static_cast<int>(building.endPoints.size()));
        if (engine::GameObject* landing = building.endPoints[static_cast<std::size_t>(spot)].Get()) {
            TakeRoofPlace(building, member, landing->transform().position());
            engine::Ref<ZombieScript> memberRef = &member;
            scene()
                .tweens()
                .MoveTo(member.gameObject(), landing->transform().position(), 0.6f)
                .OnComplete([this, memberRef] {
                    if (ZombieScript* landed = memberRef.Get()) {
                        GoToRoofPlace(*landed);
                    }
                });
        }
    }
    SetKinematic(member.gameObject(), !falling);
    if (engine::NavMeshAgent* agent = member.agent.Get()) {
        agent->SetEnabled(false);
    }
    if (engine::Animator* anim = member.animator.Get()) {
        anim->SetFloat("Forward", 0.6f, 0.2f, dt);
    }
}

void ZombiesControl::TakeRoofPlace(const ClimbBuildingScript& building, ZombieScript& member,
                                   const glm::vec3& landing) {
    LeaveRoofPlace(member);
    if (!roofSpots_.built()) {
        engine::PhysicsWorld* world = scene().GetSystem<engine::PhysicsWorld>();
        if (!world) {
            return;
        }
        std::vector<glm::vec3> landings;
        for (const engine::Ref<engine::GameObject>& spot : building.endPoints) {
            if (const engine::GameObject* object = spot.Get()) {
                landings.push_back(object->transform().position());
            }
        }
        roofSpots_.Build(*world, 1u << engine::layers::kDefault, landings, kMemberRoofWalk);
    }
    if (std::optional<RoofSpots::Spot> spot = roofSpots_.Take(landing)) {
        // The member stands on the walkable roof under its cell, as it would come to rest there.
        glm::vec3 stand = CreateDestiPoint(spot->position).value_or(spot->position);
        roofPlaces_.push_back(RoofPlace{&member, spot->cell, stand});
    }
}

void ZombiesControl::LeaveRoofPlace(ZombieScript& member) {
    engine::Ref<ZombieScript> ref = &member;
    auto it = std::find_if(roofPlaces_.begin(), roofPlaces_.end(),
                           [&](const RoofPlace& place) { return place.member == ref; });
    if (it != roofPlaces_.end()) {
        roofSpots_.Release(it->cell);
        roofPlaces_.erase(it);
    }
}

void ZombiesControl::GoToRoofPlace(ZombieScript& member) {
    engine::Ref<ZombieScript> ref = &member;
    auto place = std::find_if(roofPlaces_.begin(), roofPlaces_.end(),
                              [&](const RoofPlace& entry) { return entry.member == ref; });
    if (place != roofPlaces_.end() && place->walking) {
        // The roof walk has taken it along: it comes to rest when the walk ends.
        return;
    }
    if (place == roofPlaces_.end()) {
        SettleOnRoof(member);
        return;
    }
    SetKinematic(member.gameObject(), true);
    glm::vec3 from = member.transform().position();
    float distance = glm::distance(from, place->stand);
    float seconds = std::clamp(distance / kRoofPlaceSpeed, kShortestMove, 1.0f);
    scene().tweens().MoveTo(member.gameObject(), place->stand, seconds);
}

void ZombiesControl::SettleOnRoof(ZombieScript& member) {
    SetKinematic(member.gameObject(), true);
    // The ray starts above the roof even for a member that the walk took along while it was
    // still climbing past the roof's edge.
    glm::vec3 at = member.transform().position();
    glm::vec3 probe(at.x, roofSpots_.built() ? std::max(at.y, roofSpots_.height()) : at.y, at.z);
    std::optional<glm::vec3> ground = CreateDestiPoint(probe);
    if (!ground || std::abs(ground->y - at.y) < 1e-3f) {
        return;
    }
    float drop = at.y - ground->y;
    if (drop > 0.0f) {
        // A fall from rest: the time and the speeding up of a drop under gravity.
        float seconds = std::max(std::sqrt(2.0f * drop / kGravity), kShortestMove);
        scene().tweens().MoveTo(member.gameObject(), *ground, seconds).SetEase(engine::Ease::InQuad);
    } else {
        scene().tweens().MoveTo(member.gameObject(), *ground, kShortestMove);
    }
}

void ZombiesControl::ReduceClimber(ClimbBuildingScript& building, std::function<void()> callback) {
    engine::LogLine("ReduceClimber : " + std::to_string(climberCount));
    isAllOnTop = false;
    ladderRungs_ = building.maxClimbCount;
    if (climberCount < 0) {
        if (callback) {
            callback();
        }
        return;
    }
    if (building.startPoint) {
        PlaceLeader(*building.startPoint, false);
    }
    if (engine::GameObject* roof = building.topPlane.Get()) {
        for (engine::Collider* collider : roof->GetComponents<engine::Collider>()) {
            collider->SetEnabled(false);
        }
    }
    // The formation has fewer points than the ladder may hold members: wrap around them.
    std::optional<glm::vec3> sample;
    if (!pointList.empty()) {
        if (engine::GameObject* point =
                pointList[static_cast<std::size_t>(climberCount) % pointList.size()].Get()) {
            sample = CreateDestiPoint(point->transform().position());
        }
    }
    std::int32_t t = climberCount;
    ZombieScript* member = zombieList[static_cast<std::size_t>(t)].Get();
    if (!member) {
        return;
    }
    engine::GameObject& memberObject = member->gameObject();
    LeaveRoofPlace(*member);
    if (t < building.maxClimbCount) {
        // Nobody is on the roof any more: the next climb lays the roof out anew.
        roofSpots_.Clear();
        roofPlaces_.clear();
    }
    // A member still on its way up must not be carried on up by that tween.
    scene().tweens().KillTweensOf(memberObject);
    engine::Ref<ZombieScript> memberRef = member;
    // Back on the ground it walks with its agent as during the run, kinematic.
    auto landed = [memberRef] {
        if (ZombieScript* down = memberRef.Get()) {
            SetKinematic(down->gameObject(), true);
            if (engine::NavMeshAgent* agent = down->agent.Get()) {
                agent->SetEnabled(true);
                agent->areaMask = kGroundAreas;
            }
        }
    };
    if (sample) {
        scene().tweens().MoveTo(memberObject, *sample, 0.3f).OnComplete(landed);
    } else if (engine::GameObject* leader = Leader()) {
        scene().tweens().MoveTo(memberObject, leader->transform().position(), 0.6f).OnComplete(landed);
    }
    climberCount -= 1;
    MyAudioHelper::Sound(&MyAudioHelper::PlayClimbStepAudio);
    ShowCountOnLabel(false);
}

void ZombiesControl::SetAllAgentEnable() {
    for (const engine::Ref<ZombieScript>& ref : zombieList) {
        if (ZombieScript* member = ref.Get()) {
            SetKinematic(member->gameObject(), true);
            if (engine::NavMeshAgent* agent = member->agent.Get()) {
                agent->SetEnabled(true);
                agent->areaMask = kGroundAreas;
            }
        }
    }
}

void ZombiesControl::StartDemoMove(ClimbBuildingScript& building) {
    // The roof moves are relative and would add up, so an earlier routine still in its wait is
    // stopped before a new one starts.
    if (demoMoveCoro.value != 0) {
        StopRoutine(demoMoveCoro);
        demoMoveCoro = {};
    }
    demoMoveCoro = StartRoutine(DemoMoveCoro(&building));
}

engine::Routine ZombiesControl::DemoMoveCoro(engine::Ref<ClimbBuildingScript> building) {
    co_await engine::WaitForSeconds(0.2);
    ClimbBuildingScript* target = building.Get();
    if (!isAllOnTop || !target) {
        co_return;
    }
    std::unordered_map<const ZombieScript*, RoofPlace*> places;
    for (RoofPlace& place : roofPlaces_) {
        if (const ZombieScript* member = place.member.Get()) {
            places.emplace(member, &place);
        }
    }
    for (std::size_t i = static_cast<std::size_t>(std::max(target->maxClimbCount, 0)); i < zombieList.size();
         ++i) {
        ZombieScript* member = zombieList[i].Get();
        if (!member || member->transform().position().y <= 3.0f) {
            continue;
        }
        if (engine::Animator* anim = member->animator.Get()) {
            anim->SetFloat("Forward", 2.0f);
        }
        // The walk takes the member from where it is, even if it is still climbing over the edge
        // or on its way to its place, and it comes to rest on the roof when the walk ends.
        if (auto place = places.find(member); place != places.end()) {
            place->second->walking = true;
        }
        engine::Ref<ZombieScript> memberRef = member;
        scene()
            .tweens()
            .MoveTo(member->gameObject(), glm::vec3(0.0f, 0.0f, kMemberRoofWalk), 1.0f)
            .SetRelative()
            .SetEase(engine::Ease::Linear)
            .OnComplete([this, memberRef] {
                if (ZombieScript* walked = memberRef.Get()) {
                    SettleOnRoof(*walked);
                }
            });
    }
    if (engine::GameObject* leader = Leader()) {
        roofWalk_ =
            scene().tweens().MoveTo(*leader, glm::vec3(0.0f, 0.0f, kLeaderRoofWalk), 1.0f).SetRelative();
    }
}

} // namespace game
