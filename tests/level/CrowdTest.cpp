/*
 * Runs a level and checks its crowd: how many members it starts with, how they share the formation
 * points, where and how fast their agents are sent, and what a death changes. Each test builds its
 * own LevelHarness, and nearly all step a frame or two before measuring. Movement is started with
 * a drag or by setting the character's direction. Results are read from the member list, the
 * player's head count, the label and the agents, which have to agree where they describe the same
 * members.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Service.h"
#include "engine/nav/NavMeshAgent.h"
#include "tests/level/LevelHarness.h"

namespace game::testing {
namespace {

// References that no longer resolve are skipped, so the result can be shorter than zombieList and
// its indices need not match the list's.
std::vector<glm::vec3> MemberPositions(ZombiesControl& crowd) {
    std::vector<glm::vec3> positions;
    for (const auto& ref : crowd.zombieList) {
        if (ZombieScript* member = ref.Get()) {
            positions.push_back(member->transform().position());
        }
    }
    return positions;
}

TEST(CrowdStartTest, UpgradeLevelSetsTheStartingCrowd) {
    struct Case {
        int upgrade;
        int members;
    };
    for (Case c : {Case{1, 1}, Case{4, 4}}) {
        SCOPED_TRACE(c.upgrade);
        LevelHarness level(1, c.upgrade);
        level.Frames(2);
        // The list, the head count and the label are separate counters, so each is compared with
        // the expected number: upgrade 4 must give 4 in all three.
        EXPECT_EQ(level.crowd().LiveMemberCount(), static_cast<std::size_t>(c.members));
        EXPECT_EQ(level.player().zombieCount, c.members);
        EXPECT_EQ(level.label().zCount, c.members);
    }
}

TEST(CrowdStartTest, MembersBeyondTheSpawnPointsStandApart) {
    // The scene has 60 spawn points; 75 members reuse the first 15 a little aside.
    LevelHarness level(1, 75);
    level.Frames(1);
    std::vector<glm::vec3> positions = MemberPositions(level.crowd());
    ASSERT_EQ(positions.size(), 75u);
    // Starts above any real distance. With fewer than two positions it would stay there and the
    // last check would pass, which the size assertion rules out.
    float closest = 1e9f;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        for (std::size_t j = i + 1; j < positions.size(); ++j) {
            // Height is left out, so two members stacked on one spot count as 0 apart.
            glm::vec2 a(positions[i].x, positions[i].z);
            glm::vec2 b(positions[j].x, positions[j].z);
            closest = std::min(closest, glm::distance(a, b));
        }
    }
    EXPECT_GT(closest, 0.3f);
}

TEST(CrowdFormationTest, MembersShareThePointsAfterTheHundredthAndWrapAroundFewer) {
    LevelHarness level;
    ZombiesControl& crowd = level.crowd();
    ASSERT_GE(crowd.pointList.size(), 100u);
    // Index 99 is the last with a point of its own; 100 wraps to point 0 and 149 to point 49.
    for (std::size_t i : {0u, 49u, 99u, 100u, 149u}) {
        EXPECT_EQ(crowd.FormationPoint(i), crowd.pointList[i % 100].Get()) << i;
    }
    // With fewer than 100 points the list's size is the divisor: 31 % 30 gives point 1.
    crowd.pointList.resize(30);
    EXPECT_EQ(crowd.FormationPoint(31), crowd.pointList[1].Get());
    // No points at all must give null, as there is nothing to wrap around.
    crowd.pointList.clear();
    EXPECT_EQ(crowd.FormationPoint(3), nullptr);
}

TEST(CrowdFormationTest, SpeedFollowsTheDistanceAndStopsWithTheLeader) {
    LevelHarness level(1, 12);
    level.Frames(2);
    level.Drag({270, 300}, {0, 120}, 0.3f);
    ZombiesControl& crowd = level.crowd();
    // Right after the destinations are set, each speed follows its member's distance.
    crowd.CreateDestinationPoints();
    int checked = 0;
    for (const auto& ref : crowd.zombieList) {
        engine::NavMeshAgent* agent = ref->agent.Get();
        float distance = glm::distance(agent->transform().position(), agent->destination());
        // The limit itself belongs to the slower speed: 2.5 away gives 8, exactly 2.0 gives 5.
        EXPECT_EQ(agent->speed, distance > 2.0f ? 8.0f : 5.0f) << distance;
        ++checked;
    }
    EXPECT_EQ(checked, 12);
    // Taken before the finger lifts, to show that stopping zeroes the speeds but leaves the
    // destination as it was.
    glm::vec3 kept = crowd.zombieList[3]->agent->destination();
    level.Lift();
    for (const auto& ref : crowd.zombieList) {
        EXPECT_EQ(ref->agent->speed, 0.0f);
    }
    EXPECT_EQ(crowd.zombieList[3]->agent->destination(), kept);
}

TEST(CrowdFormationTest, ShortMoveDirectionStopsTheCrowd) {
    LevelHarness level(1, 4);
    level.Frames(2);
    // Not zero, yet short enough that the crowd must treat it as standing still.
    level.character().SetMoveDirection({0.07f, 0.0f, 0.07f}); // length 0.099
    level.Frames(1);
    for (const auto& ref : level.crowd().zombieList) {
        EXPECT_EQ(ref->agent->speed, 0.0f);
    }
}

TEST(CrowdFormationTest, GroundSamplingRay) {
    LevelHarness level;
    level.Frames(1);
    ZombiesControl& crowd = level.crowd();
    struct Case {
        glm::vec3 point;
        bool hits;
    };
    // The track's top is at y = 0 for x in [-4, 4], the backdrop's just below it out to 104 on
    // either side; the ray starts 1.2 above and runs 25 down.
    for (Case c : {Case{{0, 0, 10}, true}, Case{{3.9f, 0, 10}, true}, Case{{6, 0, 10}, true},
                   Case{{150, 0, 10}, false}, Case{{0, 23.7f, 10}, true}, Case{{0, 24.0f, 10}, false}}) {
        SCOPED_TRACE(c.point.x + c.point.y);
        // The heights bracket the ray's reach: from 23.7 it starts at 24.9 and ends at -0.1, just
        // through the ground; from 24.0 it ends at 0.2 and misses. At x = 150 there is no ground
        // below.
        std::optional<glm::vec3> sample = crowd.CreateDestiPoint(c.point);
        EXPECT_EQ(sample.has_value(), c.hits);
        if (sample) {
            // The tolerance covers the backdrop, which lies slightly lower than the track.
            EXPECT_NEAR(sample->y, 0.0f, 0.03f);
        }
    }
}

TEST(CrowdFollowTest, CrowdRunsBehindTheLeader) {
    LevelHarness level(1, 8);
    level.Frames(2);
    level.Drag({270, 300}, {0, 100}, 0.2f);
    level.Seconds(2.0f);
    glm::vec3 leader = level.player().transform().position();
    // Shows that the leader really ran, so the bounds below are measured on a moving crowd.
    EXPECT_GT(leader.z, 8.0f);
    for (const glm::vec3& p : MemberPositions(level.crowd())) {
        EXPECT_LT(p.z, leader.z);
        EXPECT_GT(p.z, leader.z - 8.0f);
    }
}

// The pointer ray from the camera must find ground wherever the finger rests, over the track
// or over the grass beside it: the crowd keeps up with a leader that runs along a wall.
TEST(CrowdFollowTest, TheCrowdFollowsWhereverTheFingerRests) {
    for (int levelNumber = 1; levelNumber <= 5; ++levelNumber) {
        for (float across : {0.02f, 0.5f, 0.98f}) {
            SCOPED_TRACE("level " + std::to_string(levelNumber) + ", finger at " +
                         std::to_string(static_cast<int>(across * 100.0f)) + " % of the width");
            LevelHarness level(levelNumber, 10);
            level.Frames(2);
            glm::vec2 screen = level.input().screenSize();
            // Starts at mid-width and moves by the remainder: for 0.02 that is -0.48 of the width,
            // ending at 2 %.
            level.Drag({screen.x * 0.5f, 300.0f}, {screen.x * (across - 0.5f), 150.0f}, 0.1f);
            level.Seconds(3.0f);
            ZombiesControl& crowd = level.crowd();
            float farthest = 0.0f;
            for (std::size_t i = 0; i < crowd.zombieList.size(); ++i) {
                glm::vec3 member = crowd.zombieList[i]->transform().position();
                // A member's place in the list selects its point, so both are read with the same
                // index.
                glm::vec3 point = crowd.FormationPoint(i)->transform().position();
                farthest = std::max(
                    farthest, glm::distance(glm::vec2(member.x, member.z), glm::vec2(point.x, point.z)));
            }
            // Without this a crowd that never left the start could pass the distance check.
            EXPECT_GT(level.player().transform().position().z, 5.0f);
            EXPECT_LT(farthest, 3.0f);
        }
    }
}

// A crowd three times the formation's size: every member, the hundredth and beyond included,
// is sent to the ground under its own point (member i to point i % 100), not a neighbour's.
TEST(CrowdFollowTest, EveryMemberOfABigCrowdIsSentToTheGroundUnderItsOwnPoint) {
    LevelHarness level(1, 300);
    level.Frames(2);
    level.Drag({270, 300}, {40, 120}, 0.2f);
    level.Seconds(0.5f);
    ZombiesControl& crowd = level.crowd();
    ASSERT_GE(crowd.zombieList.size(), 300u);
    std::size_t checked = 0;
    for (std::size_t i = 0; i < crowd.zombieList.size(); ++i) {
        ZombieScript* member = crowd.zombieList[i].Get();
        engine::NavMeshAgent* agent = member ? member->agent.Get() : nullptr;
        // Members without an enabled agent have no destination to compare; the count at the end
        // limits how many may be passed over.
        if (!agent || !agent->enabled()) {
            continue;
        }
        glm::vec3 point = crowd.FormationPoint(i)->transform().position();
        glm::vec3 goal = agent->destination();
        // Only x and z are compared, because the destination lies on the ground while the point
        // may be at another height. Members 5, 105 and 205 all share point 5.
        EXPECT_NEAR(goal.x, point.x, 1e-3f) << "member " << i;
        EXPECT_NEAR(goal.z, point.z, 1e-3f) << "member " << i;
        ++checked;
    }
    // At most 10 of 300 members may be skipped; a loop that skipped them all would otherwise pass.
    EXPECT_GE(checked, 290u);
}

TEST(MemberTest, ADoubleDeathLeavesTheCrowdOnce) {
    LevelHarness level(1, 3);
    level.Frames(2);
    ZombieScript* member = level.crowd().zombieList[1].Get();
    // The pulses so far are the baseline, and the log is emptied, so that only the two calls below
    // are measured.
    std::size_t pulses = level.pulses().size();
    level.lines.clear();
    member->DestroySelf();
    // Comes within the same frame as the first call and must add no log line, no pulse and no
    // further drop of the label.
    member->DestroySelf();
    EXPECT_EQ(level.label().zCount, 2);
    EXPECT_EQ(level.crowd().zombieList.size(), 2u);
    EXPECT_EQ(level.lines, (std::vector<std::string>{"DestroySelf", "DestroySelf  Done"}));
    EXPECT_EQ(level.pulses().size(), pulses + 1);
    EXPECT_EQ(level.player().zombieCount, 3); // deaths never lower the head count
    level.Frames(1);
    EXPECT_EQ(level.crowd().LiveMemberCount(), 2u);
}

} // namespace
} // namespace game::testing
