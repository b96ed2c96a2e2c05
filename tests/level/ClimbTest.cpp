#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "level/ClimbBuildingScript.h"
#include "tests/level/LevelHarness.h"
#include "ui/screens/ClimbHint.h"

namespace game::testing {
namespace {

// Level 1's building has 5 rungs and stands at z = 78 with its roof at y = 5.
class ClimbTest : public ::testing::Test {
protected:
    explicit ClimbTest(int members = 8) : level(1, members) {}

    // Runs before the crowd is taken to the building.
    virtual void BeforeClimb() {}

    void SetUp() override {
        level.Frames(2);
        BeforeClimb();
        building = level.scene().FindComponent<ClimbBuildingScript>();
        ASSERT_NE(building, nullptr);
        ASSERT_EQ(building->maxClimbCount, 5);
        // No hazards on the way: the crowd is taken to the building's foot with the leader.
        for (const char* hazard : {"Gunmen", "Doors"}) {
            level.crowd()
                .zombieParent->scene()
                .Find(std::string("MainContainer/Map_1/") + hazard)
                ->SetActive(false);
        }
        glm::vec3 foot = building->startPoint->transform().position();
        level.player().transform().SetPosition(foot);
        for (const auto& member : level.crowd().zombieList) {
            member->transform().SetPosition(foot - glm::vec3(0, 0, 3));
        }
        level.Frames(3);
        ASSERT_TRUE(level.character().isInClimberPosition);
        level.Drag({270, 300}, {0, 30}, 0.0f);
        ASSERT_TRUE(level.character().isClimbing);
        level.Lift();
    }

    void Step() { level.crowd().AddClimber(*building); }
    // `steps` climb steps, three frames apart, as a held finger gives them.
    void Climb(int steps) {
        for (int step = 0; step < steps; ++step) {
            Step();
            level.Frames(3);
        }
    }
    glm::vec3 Leader() { return level.player().transform().position(); }

    LevelHarness level;
    ClimbBuildingScript* building = nullptr;
};

TEST_F(ClimbTest, FiveRungsAndEightMembersStepByStep) {
    ZombiesControl& crowd = level.crowd();
    ASSERT_EQ(crowd.zombieList.size(), 8u);
    const int labelAfter[] = {7, 6, 5, 4, 3, 3, 3, 3, 3};
    for (int step = 1; step <= 9; ++step) {
        SCOPED_TRACE(step);
        level.lines.clear();
        Step();
        EXPECT_EQ(level.label().zCount, labelAfter[step - 1]);
        if (step <= 5) {
            EXPECT_EQ(level.lines, (std::vector<std::string>{"climberCount :" + std::to_string(step - 1)}));
            ZombieScript* member = crowd.zombieList[static_cast<std::size_t>(step - 1)].Get();
            EXPECT_FALSE(member->agent->enabled());
            EXPECT_TRUE(member->gameObject().GetComponent<engine::Rigidbody>()->isKinematic);
            EXPECT_LT(Leader().y, 1.0f);
        } else if (step <= 8) {
            EXPECT_NEAR(Leader().y, 5.0f, 0.01f) << "the leader is on the roof from step 6 on";
            ZombieScript* member = crowd.zombieList[static_cast<std::size_t>(step - 1)].Get();
            EXPECT_FALSE(member->agent->enabled());
            EXPECT_FALSE(member->gameObject().GetComponent<engine::Rigidbody>()->isKinematic)
                << "on its way over the edge it falls as it climbs";
        }
        level.Frames(3);
    }
    EXPECT_TRUE(crowd.isAllOnTop);
    EXPECT_EQ(level.label().followIndex, 5);
    EXPECT_EQ(crowd.climberCount, 7);
}

// At the building's foot the in-level screen shows the upward drag, until the first step sends a
// member up; it does not come back later in the level.
TEST_F(ClimbTest, AtTheFootAHintShowsTheUpwardDragUntilTheFirstStep) {
    ClimbHint* hint = level.scene().FindComponent<ClimbHint>();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->shown());
    EXPECT_TRUE(hint->panel->activeInHierarchy());
    level.Frames(30);
    EXPECT_TRUE(hint->shown()) << "the climb has started but nobody is up yet";
    Step();
    level.Frames(1);
    EXPECT_FALSE(hint->shown());
    // Down to the ground and up to the foot again: the player knows the way by now.
    level.crowd().ReduceClimber(*building, [this] { level.character().ReduceCallback(); });
    level.crowd().ReduceClimber(*building, [this] { level.character().ReduceCallback(); });
    level.Frames(30);
    ASSERT_FALSE(level.character().isClimbing);
    ASSERT_TRUE(level.character().isInClimberPosition);
    EXPECT_FALSE(hint->shown());
}

TEST(ClimbHintTest, TheRunShowsNoClimbHint) {
    LevelHarness level;
    level.Frames(2);
    level.Drag({270, 300}, {0, 60}, 0.2f);
    for (int frame = 0; frame < 60; ++frame) {
        level.Frames(1);
        const ClimbHint* hint = level.scene().FindComponent<ClimbHint>();
        ASSERT_NE(hint, nullptr);
        EXPECT_FALSE(hint->shown()) << "frame " << frame;
    }
}

TEST_F(ClimbTest, TheRoofWalkTakesOnlyMembersOnTheRoofAndCarriesTheLeaderIntoTheFinish) {
    Climb(8);
    level.Seconds(1.0f); // the last members land on the roof
    // One roof member is knocked off the roof: it must not walk.
    ZombieScript* fallen = level.crowd().zombieList[7].Get();
    fallen->transform().SetPosition({3, 0.5f, 70});
    fallen->gameObject().GetComponent<engine::Rigidbody>()->SetKinematic(true);
    float fallenZ = fallen->transform().position().z;
    glm::vec3 roofMember = level.crowd().zombieList[5]->transform().position();
    float leaderZ = Leader().z;
    Step(); // orders the walk
    level.Seconds(1.5f);
    EXPECT_NEAR(level.crowd().zombieList[5]->transform().position().z, roofMember.z + 3.5f, 0.3f);
    EXPECT_NEAR(fallen->transform().position().z, fallenZ, 0.01f);
    EXPECT_NEAR(Leader().z, leaderZ + 2.5f, 0.01f);
    level.Seconds(3.0f);
    EXPECT_EQ(LevelScreens::winRequests(), 1);
}

TEST_F(ClimbTest, DraggingDownWithinAFifthOfASecondCancelsTheWalk) {
    Climb(9);
    ASSERT_TRUE(level.crowd().isAllOnTop);
    float leaderZ = Leader().z;
    level.crowd().ReduceClimber(*building, nullptr);
    level.Seconds(1.5f);
    EXPECT_FALSE(level.crowd().isAllOnTop);
    EXPECT_LT(Leader().z, leaderZ) << "the leader went back to the foot instead of walking on";
    EXPECT_EQ(LevelScreens::winRequests(), 0);
}

// Level 1's roof: y = 5, x from -4 to 4, z from 78 to 87.
bool OverTheRoof(const glm::vec3& p) {
    return p.x > -4.0f && p.x < 4.0f && p.z > 78.0f && p.z < 87.0f;
}

class CrowdOnTheRoofTest : public ClimbTest {
protected:
    CrowdOnTheRoofTest() : ClimbTest(65) {}

    std::vector<glm::vec3> RoofMembers() {
        std::vector<glm::vec3> places;
        const auto& list = level.crowd().zombieList;
        for (std::size_t i = 5; i < list.size(); ++i) {
            places.push_back(list[i]->transform().position());
        }
        return places;
    }
};

// Sixty members over the ladder, most of them drawn to the same eight landing spots: each comes
// to stand on the roof surface, kinematic, in a place of its own, and stays there until the
// walk, which keeps them on the roof.
TEST_F(CrowdOnTheRoofTest, ClimbersStandApartOnTheRoofSurfaceAndWalkAcrossIt) {
    Climb(65);
    level.Seconds(2.0f); // over the edge, then across the roof to their places
    ASSERT_FALSE(level.crowd().isAllOnTop);
    std::vector<glm::vec3> landed = RoofMembers();
    ASSERT_EQ(landed.size(), 60u);
    for (std::size_t i = 0; i < landed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(landed[i].y, 5.0f, 0.01f) << "standing on the roof, neither sunk nor floating";
        EXPECT_TRUE(OverTheRoof(landed[i]));
        ZombieScript* member = level.crowd().zombieList[i + 5].Get();
        EXPECT_TRUE(member->gameObject().GetComponent<engine::Rigidbody>()->isKinematic);
        EXPECT_FALSE(member->agent->enabled());
        for (std::size_t j = 0; j < i; ++j) {
            glm::vec2 apart(landed[i].x - landed[j].x, landed[i].z - landed[j].z);
            EXPECT_GE(glm::length(apart), 0.4f) << "members " << i << " and " << j << " in one place";
        }
    }
    level.Seconds(1.0f);
    EXPECT_EQ(RoofMembers(), landed) << "nothing moves the members until the walk";

    Step(); // orders the walk
    level.Seconds(1.5f);
    std::vector<glm::vec3> walked = RoofMembers();
    for (std::size_t i = 0; i < walked.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(walked[i].z, landed[i].z + 3.5f, 0.01f);
        EXPECT_NEAR(walked[i].y, 5.0f, 0.01f);
        EXPECT_TRUE(OverTheRoof(walked[i])) << "the walk ends on the roof";
    }
    level.Seconds(2.0f);
    EXPECT_EQ(LevelScreens::winRequests(), 1);
}

// The walk ordered while the last members are still climbing over the edge takes them along
// from where they are; when it ends they come to rest on the roof, not in the air or inside it.
TEST_F(CrowdOnTheRoofTest, MembersTakenAlongInTheAirComeToRestOnTheRoof) {
    Climb(66);
    ASSERT_TRUE(level.crowd().isAllOnTop);
    level.Seconds(3.0f);
    std::vector<glm::vec3> places = RoofMembers();
    for (std::size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(places[i].y, 5.0f, 0.01f);
        EXPECT_TRUE(OverTheRoof(places[i]));
    }
}

// Stepping every member down again: each is back on the ground with its agent, kinematic as
// during the run, and the crowd follows the leader again.
TEST_F(CrowdOnTheRoofTest, MembersSteppedDownWalkOnTheGroundWithTheirAgents) {
    Climb(20);
    level.Seconds(1.0f);
    ASSERT_EQ(level.crowd().climberCount, 19);
    // A steady downward drag takes one member off per move event, then returns to the ground.
    level.Drag({270, 600}, {0, -400}, 1.0f);
    level.Lift();
    level.Seconds(1.0f);
    ASSERT_FALSE(level.character().isClimbing);
    ASSERT_EQ(level.crowd().climberCount, -1);
    for (std::size_t i = 0; i < level.crowd().zombieList.size(); ++i) {
        SCOPED_TRACE(i);
        ZombieScript* member = level.crowd().zombieList[i].Get();
        EXPECT_TRUE(member->agent->enabled());
        EXPECT_EQ(member->agent->areaMask, 7);
        EXPECT_TRUE(member->gameObject().GetComponent<engine::Rigidbody>()->isKinematic);
        EXPECT_LT(member->transform().position().y, 0.5f) << "on the ground, not on the roof or a rung";
    }
    // The crowd follows the leader away from the building.
    glm::vec3 before = level.crowd().zombieList[10]->transform().position();
    level.Drag({270, 300}, {0, -80}, 0.2f);
    level.Seconds(1.0f);
    level.Lift();
    EXPECT_GT(glm::distance(level.crowd().zombieList[10]->transform().position(), before), 1.0f);
}

class FullCrowdClimbTest : public ClimbTest {
protected:
    FullCrowdClimbTest() : ClimbTest(20) {}
};

// Once the leader is in the finish volume the win comes 2.5 s later whatever the finger does: a
// downward drag on the roof takes a member down and puts the leader back at the foot, but it
// must not end the win timer along with the leader's walks.
TEST_F(FullCrowdClimbTest, ADragDownAfterTheFinishStillWins) {
    engine::GameObject* finishObject = level.scene().Find("MainContainer/Map_1/Building/Finish");
    ASSERT_NE(finishObject, nullptr);
    auto* finish = finishObject->GetComponent<engine::Collider>();
    // Two seconds of dragging up: every member is up and the roof walk starts.
    level.Drag({270, 300}, {0, 200}, 2.0f);
    level.Lift();
    level.Seconds(1.5f);
    ASSERT_FALSE(finish->enabled()) << "the roof walk reaches the finish";
    level.Drag({270, 300}, {0, -60}, 0.2f);
    level.Lift();
    EXPECT_LT(level.crowd().climberCount, 19) << "the drag took a member down";
    level.Seconds(1.5f);
    EXPECT_EQ(LevelScreens::winRequests(), 1);
    EXPECT_EQ(LevelScreens::loseRequests(), 0);
}

// Ten members of whom three were shot on the way: the label counts the seven alive that are
// not on the ladder, on every step up and down.
class ShotCrowdClimbTest : public ClimbTest {
protected:
    ShotCrowdClimbTest() : ClimbTest(10) {}
    void BeforeClimb() override {
        for (int i = 0; i < 3; ++i) {
            level.crowd().zombieList.back()->DestroySelf();
        }
        level.Frames(1);
    }
};

TEST_F(ShotCrowdClimbTest, TheLabelCountsTheLiveMembersOffTheLadder) {
    ASSERT_EQ(level.player().zombieCount, 10);
    ASSERT_EQ(level.label().zCount, 7);
    // Five rungs, then two members over the ladder onto the roof.
    for (int expected : {6, 5, 4, 3, 2, 2, 2}) {
        Step();
        level.Frames(3);
        EXPECT_EQ(level.label().zCount, expected) << "climberCount " << level.crowd().climberCount;
    }
    // Back down: the ladder stays full until the roof members are off the roof, then empties.
    for (int expected : {2, 2, 3, 4, 5, 6, 7}) {
        level.crowd().ReduceClimber(*building, nullptr);
        level.Frames(3);
        EXPECT_EQ(level.label().zCount, expected) << "climberCount " << level.crowd().climberCount;
    }
    EXPECT_EQ(level.crowd().climberCount, -1);
}

class SmallCrowdClimbTest : public ClimbTest {
protected:
    SmallCrowdClimbTest() : ClimbTest(5) {}
};

// Five members fill the five rungs and nobody is left to go over: the step after the last
// member went up loses the level, once, however often the player tries again.
TEST_F(SmallCrowdClimbTest, ACrowdThatFallsShortOfTheRoofLosesOnceNobodyIsLeftToClimb) {
    for (int step = 1; step <= 5; ++step) {
        Step();
        level.Frames(3);
    }
    EXPECT_EQ(level.crowd().climberCount, 4);
    EXPECT_EQ(LevelScreens::loseRequests(), 0);
    for (int step = 6; step <= 12; ++step) {
        Step();
        level.Frames(3);
    }
    EXPECT_FALSE(level.crowd().isAllOnTop);
    EXPECT_EQ(level.crowd().climberCount, 4);
    level.Seconds(4.0f);
    EXPECT_EQ(LevelScreens::winRequests(), 0);
    EXPECT_EQ(LevelScreens::loseRequests(), 1);
}

TEST_F(SmallCrowdClimbTest, DownStepsBringMembersBackAndTheLastReturnsToTheGround) {
    for (int step = 0; step < 3; ++step) {
        Step();
    }
    level.Frames(30);
    level.lines.clear();
    // The formation has fewer points than the ladder's members: sampling wraps around them.
    level.crowd().pointList.resize(2);
    bool calledBack = false;
    for (int step = 0; step < 4; ++step) {
        level.crowd().ReduceClimber(*building, [&] { calledBack = true; });
        level.Frames(40);
    }
    EXPECT_EQ(level.lines.front(), "ReduceClimber : 2");
    EXPECT_TRUE(calledBack);
    EXPECT_EQ(level.crowd().climberCount, -1);
    // The three that were up walk again, on the ground areas.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(level.crowd().zombieList[i]->agent->enabled());
        EXPECT_EQ(level.crowd().zombieList[i]->agent->areaMask, 7);
    }
    EXPECT_EQ(level.label().zCount, 5);
}

} // namespace
} // namespace game::testing

namespace game::testing {
namespace {

// The newcomer's first move, straight up the middle, used to slip between every pair of gates and
// lose the crowd to the gunmen. A row now spans the road: the run takes a gate in every row and
// reaches the building with more than it started with.
TEST(LevelOutcomeTest, AStraightRunUpTheMiddleGrowsTheCrowdAndReachesTheBuilding) {
    LevelHarness level(1, 1);
    level.Frames(2);
    const std::size_t start = level.crowd().LiveMemberCount();
    level.Drag({270, 300}, {0, 100}, 0.1f);
    for (int frame = 0;
         frame < 60 * 30 && LevelScreens::loseRequests() == 0 && !level.character().isInClimberPosition;
         ++frame) {
        level.Frames(1);
    }
    EXPECT_EQ(LevelScreens::loseRequests(), 0);
    EXPECT_TRUE(level.character().isInClimberPosition);
    EXPECT_GT(level.crowd().LiveMemberCount(), start);
}

} // namespace
} // namespace game::testing

namespace game::testing {
namespace {

// A crowd of any size climbs within 8 s of steady upward dragging: the ladder fills one rung a
// step as always, and a big crowd goes over it in groups. Then the roof walk and the finish's
// 2.5 s follow as for a small crowd.
class BigCrowdClimbTest : public ClimbTest, public ::testing::WithParamInterface<int> {
protected:
    BigCrowdClimbTest() : ClimbTest(GetParam()) {}
};

TEST_P(BigCrowdClimbTest, EveryMemberIsUpWithinEightSecondsOfDragging) {
    ZombiesControl& crowd = level.crowd();
    ASSERT_EQ(crowd.zombieList.size(), static_cast<std::size_t>(GetParam()));
    // The finger moves every frame, always above where it went down, as a rubbing finger does.
    level.input().FingerDown(0, {270, 300});
    level.Frames(1);
    int frames = 0;
    for (; frames < 60 * 20 && !crowd.isAllOnTop; ++frames) {
        level.input().FingerMove(0, {270.0f, 340.0f + 20.0f * static_cast<float>(frames % 2)});
        level.Frames(1);
    }
    float seconds = static_cast<float>(frames) / 60.0f;
    EXPECT_TRUE(crowd.isAllOnTop) << "not every member is up after " << seconds << " s";
    EXPECT_LE(seconds, 8.0f);
    level.Lift();
    EXPECT_EQ(crowd.climberCount + 1, GetParam());
    EXPECT_EQ(level.label().zCount, GetParam() - building->maxClimbCount);
    level.Seconds(1.0f); // the roof walk
    EXPECT_EQ(LevelScreens::winRequests(), 0);
    level.Seconds(3.0f); // the finish's 2.5 s
    EXPECT_EQ(LevelScreens::winRequests(), 1);
}

INSTANTIATE_TEST_SUITE_P(Crowds, BigCrowdClimbTest, ::testing::Values(46, 400, 900, 2300));

// A climb that took at most 160 steps (8 s) one member a step still does; a bigger one keeps to
// 150 steps with the smallest group that does it, on the low walls and on level 5's 34 rungs.
TEST(ClimbBatchTest, OneAStepUpToEightSecondsThenTheSmallestGroupsThatKeepTo150Steps) {
    struct Case {
        std::int32_t members, rungs, batch;
    };
    for (Case c : {Case{8, 5, 1}, Case{130, 34, 1}, Case{159, 5, 1}, Case{159, 34, 1}, Case{160, 5, 2},
                   Case{400, 5, 3}, Case{2300, 5, 16}, Case{2300, 34, 20}, Case{100000, 5, 695},
                   Case{3, 5, 1}, Case{200, 0, 2}}) {
        SCOPED_TRACE(::testing::Message() << c.members << " members, " << c.rungs << " rungs");
        std::int32_t batch = ZombiesControl::ClimbBatch(c.members, c.rungs);
        EXPECT_EQ(batch, c.batch);
        std::int32_t over = std::max(c.members - c.rungs, 0);
        std::int32_t steps = std::min(c.members, c.rungs) + (over + batch - 1) / batch + 1;
        EXPECT_LE(steps, c.members + 1 <= 160 ? 160 : 150);
        if (batch > 1) {
            std::int32_t smaller = (over + batch - 2) / (batch - 1);
            EXPECT_GT(std::min(c.members, c.rungs) + smaller + 1, 150) << "a smaller group would do";
        }
    }
}

} // namespace
} // namespace game::testing
