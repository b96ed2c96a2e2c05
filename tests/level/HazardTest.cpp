/*
 * Puts level hazards, doors and gunmen, in front of crowd members and checks how both sides change
 * frame by frame. Apart from the plain plank arithmetic, a test starts a LevelHarness, runs a few
 * frames, then builds its own hazard in the scene or takes the door the map brought. Crowd members
 * are placed by hand with their agents switched off, so they stay where the test needs them.
 * Outcomes are read from component fields, the door's label and the text lines the harness
 * collects. Time is counted in frames, 60 to the second.
 */
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "level/DoorLook.h"
#include "level/EnemyDoor.h"
#include "level/GunManScript.h"
#include "tests/level/LevelHarness.h"

namespace game::testing {
namespace {

// A door with its trigger volume far down the track, away from the map's own doors.
EnemyDoor& MakeDoor(LevelHarness& level, int hits, glm::vec3 where) {
    // The label starts at the same number as healthCount, so a test can compare the text from the
    // first hit on. The volume must be a trigger: members have to stand inside it, not be pushed
    // out.
    engine::Scene& scene = level.scene();
    engine::GameObject& root = scene.CreateObject("TestDoor");
    root.transform().SetPosition(where);
    engine::GameObject& label = scene.CreateObject("Label", &root.transform());
    auto* text = label.AddComponent<engine::TextMesh>();
    text->text = std::to_string(hits);
    auto* volume = root.AddComponent<engine::BoxCollider>();
    volume->isTrigger = true;
    volume->size = {6, 3, 6};
    auto* door = root.AddComponent<EnemyDoor>();
    door->healthCount = hits;
    door->textMesh = text;
    return *door;
}

// Moves `count` members into the door's volume at once and keeps them there.
std::vector<ZombieScript*> MembersAt(LevelHarness& level, int count, glm::vec3 where) {
    // Takes the first `count` entries of the crowd list, so the crowd must hold at least that
    // many. With the agent off, the position set here is not steered away. Members stand 0.4
    // apart: five of them span 1.6, well inside a volume 6 wide.
    std::vector<ZombieScript*> members;
    for (int i = 0; i < count; ++i) {
        ZombieScript* member = level.crowd().zombieList[static_cast<std::size_t>(i)].Get();
        member->agent->SetEnabled(false);
        member->transform().SetPosition(where + glm::vec3(0.4f * static_cast<float>(i), 0, 0));
        members.push_back(member);
    }
    return members;
}

TEST(DoorTest, HitsComeHalfASecondAfterArrivalThenEverySecond) {
    struct Case {
        int hits;
        int attackers;
        float breaksAfter; // seconds after the attackers arrive
    };
    // One attacker lands hits at 0.5, 1.5 and 2.5 s, so a door of 3 breaks at 2.5 s. Five
    // attackers land five hits at 0.5 s and five more at 1.5 s, which uses up a door of 10.
    for (Case c : {Case{3, 1, 2.5f}, Case{10, 5, 1.5f}}) {
        SCOPED_TRACE(c.hits);
        LevelHarness level(1, 6);
        level.Frames(2);
        glm::vec3 where{0, 0, 30};
        EnemyDoor& door = MakeDoor(level, c.hits, where);
        engine::Ref<engine::GameObject> doorObject = &door.gameObject();
        // The attack tick runs while the agent is enabled: give the attackers theirs back.
        std::vector<ZombieScript*> members = MembersAt(level, c.attackers, where);
        level.Frames(1);
        for (ZombieScript* member : members) {
            member->agent->SetEnabled(true);
            // Speed zero keeps the enabled agent from walking its member out of the volume while
            // the hits are timed.
            member->agent->speed = 0.0f;
        }
        int frame = 0;
        // The limit of 600 frames, ten seconds, turns a door that does not break into a failed
        // time check instead of an endless loop.
        while (doorObject->activeSelf() && frame < 600) {
            level.Frames(1);
            ++frame;
        }
        // Within a few frames: the volume reports the arrival at the next physics step.
        EXPECT_NEAR(frame / 60.0f, c.breaksAfter, 0.1f);
        EXPECT_EQ(door.textMesh->text, "0");
        // Breaking the door must also free its attackers: both the script's flag and the
        // animator's have to drop, or members would go on hitting at nothing.
        for (ZombieScript* member : members) {
            EXPECT_FALSE(member->isAttacking);
            EXPECT_FALSE(member->animator->GetBool("IsAttack"));
        }
    }
}

// The Power upgrade: at level 2 a hit takes off 1.2 points, so one member breaks a door of 12 with
// its tenth hit instead of its twelfth; the count and the label stay whole numbers all the way.
TEST(DoorTest, PowerMakesHitsCountForMoreInWholePoints) {
    struct Case {
        std::int32_t power;
        std::vector<std::string> labels; // after each hit
    };
    // The labels are the points left, rounded up. At level 2 the door goes 10.8, 9.6, 8.4, 7.2,
    // 6.0, which reads 11, 10, 9, 8, 6: the label skips 7 because the fifth hit lands exactly on
    // 6. At level 6 a hit takes 2 points, so six hits are enough.
    const Case cases[] = {
        {1, {"11", "10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}},
        {2, {"11", "10", "9", "8", "6", "5", "4", "3", "2", "0"}},
        {6, {"10", "8", "6", "4", "2", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        LevelHarness level;
        level.prefs.SetInt("PREF_UpgradeLevel_1", c.power);
        level.Frames(2);
        EnemyDoor& door = MakeDoor(level, 12, {0, 0, 30});
        engine::Ref<engine::GameObject> doorObject = &door.gameObject();
        std::vector<std::string> labels;
        // Twenty tries exceed the twelve hits the weakest level needs, so a door that stays up
        // yields a list too long to match.
        for (int hit = 0; hit < 20 && doorObject->activeSelf(); ++hit) {
            door.Hit(GameData::GetDoorHitPower());
            labels.push_back(door.textMesh->text);
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_FALSE(doorObject->activeSelf());
    }
}

TEST(DoorTest, TheLabelCountsDownAndTheExplosionPlaysOnceAboveTheDoor) {
    LevelHarness level(1, 2);
    level.Frames(2);
    EnemyDoor& door = MakeDoor(level, 2, {0, 0, 30});
    door.ReduceHeath(1);
    EXPECT_EQ(door.textMesh->text, "1");
    // Cleared between the two hits so the comparison below covers the breaking hit alone. It
    // matches the whole list, so a second explosion line would fail it.
    level.lines.clear();
    door.ReduceHeath(1);
    EXPECT_EQ(door.textMesh->text, "0");
    EXPECT_FALSE(door.gameObject().activeSelf());
    EXPECT_EQ(level.lines, (std::vector<std::string>{"PlayDoorExplode"}));
}

TEST(DoorLookTest, PlanksDropWithTheHitsTakenAndOneStaysUntilTheDoorBreaks) {
    struct Case {
        int left, full;
        std::size_t down;
    };
    // Of five planks, 3 hits of 12 drop one and 6 drop two. The result stops at four, even with
    // nothing or less than nothing left, and a full count of 0 gives 0 planks down.
    for (Case c : {Case{12, 12, 0}, Case{11, 12, 0}, Case{9, 12, 1}, Case{6, 12, 2}, Case{1, 12, 4},
                   Case{0, 12, 4}, Case{1, 1, 0}, Case{-3, 12, 4}, Case{5, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.left << " of " << c.full);
        EXPECT_EQ(DoorLook::PlanksDown(c.left, c.full, 5), c.down);
    }
}

// The shipped barricade shows its wear: planks drop and the rest darken as the hits come.
TEST(DoorLookTest, TheShippedDoorLosesPlanksAsItIsHit) {
    LevelHarness level;
    level.Frames(2);
    auto* look = level.scene().FindComponent<DoorLook>();
    ASSERT_NE(look, nullptr);
    auto* door = dynamic_cast<EnemyDoor*>(look->door.Get());
    ASSERT_NE(door, nullptr);
    // Counts the active planks anew at each call, so the same lambda serves before and after the
    // hits.
    auto standing = [&] {
        int up = 0;
        for (const auto& plank : look->planks) {
            up += plank->activeSelf() ? 1 : 0;
        }
        return up;
    };
    const int full = door->healthCount;
    ASSERT_EQ(standing(), static_cast<int>(look->planks.size()));
    glm::vec4 fresh = look->planks.back()->GetComponent<engine::MeshRenderer>()->color;
    door->ReduceHeath(full / 2);
    // DoorLook gets a frame to take up the door's new count before the planks are read.
    level.Frames(1);
    EXPECT_LT(standing(), static_cast<int>(look->planks.size()));
    EXPECT_GT(standing(), 1);
    EXPECT_LT(look->planks.back()->GetComponent<engine::MeshRenderer>()->color.r, fresh.r);
    // Together with the first blow this takes full - 1 hits when the full count is even: for 12, 6
    // and then 5, leaving 1.
    door->ReduceHeath(full / 2 - 1);
    level.Frames(1);
    EXPECT_EQ(standing(), 1) << "one hit left: one plank";
}

TEST(DoorTest, AMemberEnteringTwiceIsAddedOnce) {
    LevelHarness level(1, 2);
    level.Frames(2);
    // Fifty hits keep the door standing for the whole test, so the list changes through entering
    // and leaving and not through the door breaking.
    EnemyDoor& door = MakeDoor(level, 50, {0, 0, 30});
    std::vector<ZombieScript*> members = MembersAt(level, 1, {0, 0, 30});
    level.Frames(2);
    ASSERT_EQ(door.zombiesList.size(), 1u);
    // Twenty units past the door's centre is far outside a volume that reaches 3 each way. Leaving
    // must empty the list and end the attack, and coming back must give one entry, not two.
    members[0]->transform().SetPosition({0, 0, 50});
    level.Frames(2);
    EXPECT_TRUE(door.zombiesList.empty());
    EXPECT_FALSE(members[0]->isAttacking);
    members[0]->transform().SetPosition({0, 0, 30});
    level.Frames(2);
    EXPECT_EQ(door.zombiesList.size(), 1u);
}

// A gunman on the far end of the track facing +Z, with flash and alert sign.
GunManScript& MakeGunman(LevelHarness& level, glm::vec3 where, float interval) {
    engine::Scene& scene = level.scene();
    engine::GameObject& root = scene.CreateObject("TestGunman");
    root.transform().SetPosition(where);
    // Flash and alert start inactive, so finding them active later shows that the gunman switched
    // them on.
    engine::GameObject& flash = scene.CreateObject("Flash", &root.transform());
    flash.SetActive(false);
    engine::GameObject& alert = scene.CreateObject("Alert", &root.transform());
    alert.SetActive(false);
    auto* gunman = root.AddComponent<GunManScript>();
    gunman->fireFx = &flash;
    gunman->alertMark = &alert;
    gunman->shootInterval = interval;
    root.AddComponent<engine::Animator>();
    return *gunman;
}

// Puts member 0 at `offset` from the gunman's eye (0.5 above his feet), standing still.
ZombieScript& MemberAtOffset(LevelHarness& level, glm::vec3 gunmanAt, glm::vec3 offset) {
    // The offset must not be zero, since its direction is normalized. An offset of 5.9 ahead puts
    // the member's centre at 6.2 and its near surface at 5.9, so the offset is the distance a ray
    // travels.
    ZombieScript& member = *level.crowd().zombieList[0].Get();
    member.agent->SetEnabled(false);
    // The member's capsule stands on its feet with radius 0.3: its surface faces the gunman.
    member.transform().SetPosition(gunmanAt + offset + glm::normalize(offset) * 0.3f);
    return member;
}

TEST(GunmanTest, SeesSixUnitsAlongThreeRays) {
    struct Case {
        const char* name;
        glm::vec3 offset;
        bool seen;
    };
    const float deg30 = glm::radians(30.0f);
    // 5.9 and 6.1 sit on either side of the range limit. The side cases are 5 units away, at x 2.5
    // and z about 4.33, and the one behind is only 3 away, so direction alone rules it out.
    for (Case c : {Case{"5.9 ahead", {0, 0, 5.9f}, true}, Case{"6.1 ahead", {0, 0, 6.1f}, false},
                   Case{"30 degrees right", {5.0f * std::sin(deg30), 0, 5.0f * std::cos(deg30)}, true},
                   Case{"30 degrees left", {-5.0f * std::sin(deg30), 0, 5.0f * std::cos(deg30)}, true},
                   Case{"behind", {0, 0, -3}, false}}) {
        SCOPED_TRACE(c.name);
        LevelHarness level(1, 1);
        level.Frames(2);
        glm::vec3 at{-30, 0, 30};
        GunManScript& gunman = MakeGunman(level, at, 0.5f);
        MemberAtOffset(level, at, c.offset);
        level.Frames(3);
        EXPECT_EQ(gunman.isShooting, c.seen);
    }
}

TEST(GunmanTest, AShotTakesHalfTheIntervalAndShowsFlashAndAlert) {
    LevelHarness level(1, 2);
    level.Frames(2);
    glm::vec3 at{-30, 0, 30};
    GunManScript& gunman = MakeGunman(level, at, 2.0f);
    ZombieScript& member = MemberAtOffset(level, at, {0, 0, 3});
    // The shot may destroy the member, so the loop watches it through a Ref and asks IsDestroyed
    // before isDead. The name is copied now because it is compared after the kill.
    engine::Ref<ZombieScript> target = &member;
    std::string name = member.gameObject().name();
    level.Frames(3);
    ASSERT_TRUE(gunman.isShooting);
    EXPECT_TRUE(gunman.fireFx->activeSelf());
    EXPECT_TRUE(gunman.alertMark->activeSelf());
    level.lines.clear();
    int frames = 0;
    while (!target.IsDestroyed() && !target->isDead() && frames < 200) {
        level.Frames(1);
        ++frames;
    }
    // Half of the 2 s interval is 60 frames. The tolerance accepts 58 to 62, as the gunman had
    // already begun shooting within the three frames run before counting.
    EXPECT_NEAR(frames / 60.0f, 1.0f, 2.5f / 60.0f);
    ASSERT_FALSE(level.lines.empty());
    EXPECT_EQ(level.lines.front(), "Hhh targetTrans: " + name);
    EXPECT_FALSE(gunman.fireFx->activeSelf());
    EXPECT_FALSE(gunman.alertMark->activeSelf());
    EXPECT_FALSE(gunman.isShooting);
}

TEST(GunmanTest, TwoGunmenOnOneMemberKillItOnceAndBothLookAgain) {
    LevelHarness level(1, 2);
    level.Frames(2);
    glm::vec3 at{-30, 0, 30};
    GunManScript& first = MakeGunman(level, at, 0.5f);
    GunManScript& second = MakeGunman(level, at + glm::vec3(0.6f, 0, 0), 0.5f);
    MemberAtOffset(level, at + glm::vec3(0.3f, 0, 0), {0, 0, 3});
    level.lines.clear();
    // At an interval of 0.5 s a shot takes 0.25 s, about 15 frames, so 30 frames leave time for
    // both gunmen to finish and for a second kill to show up.
    level.Frames(30);
    int kills = 0;
    for (const std::string& line : level.lines) {
        kills += line == "DestroySelf" ? 1 : 0;
    }
    EXPECT_EQ(kills, 1);
    // The label's count drops by one for the single kill. Both gunmen must also let go of the
    // shared target, whichever of them killed it.
    EXPECT_EQ(level.label().zCount, 1);
    EXPECT_FALSE(first.isShooting);
    EXPECT_FALSE(second.isShooting);
}

} // namespace
} // namespace game::testing
