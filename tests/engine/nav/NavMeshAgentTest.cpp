#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/nav/NavigationComponents.h"
#include "tests/engine/nav/NavFixture.h"

namespace {

using engine::NavMeshAgent;
using engine::NavMeshBuildInput;
using navtest::FlatDistance;
using navtest::kFrame;
using navtest::NavWorld;
using navtest::PositionOf;

// A flat track 20 wide and 60 long around the origin.
NavMeshBuildInput Track() {
    NavMeshBuildInput input;
    navtest::AddSlab(input, -10, -30, 10, 30);
    return input;
}

TEST(NavMeshAgentTest, ReachesANearDestinationAtItsSpeedWithinItsAcceleration) {
    struct Case {
        const char* name;
        float speed;
        float acceleration;
    };
    for (const Case& c : {Case{"member catching up", 8.0f, 20.0f}, Case{"member near its point", 5.0f, 20.0f},
                          Case{"default agent", 3.5f, 8.0f}}) {
        SCOPED_TRACE(c.name);
        NavWorld world;
        world.Add(Track());
        NavMeshAgent& agent = world.Spawn("a", {0, 0, -25}, c.speed, c.acceleration);
        ASSERT_TRUE(agent.isOnNavMesh());
        ASSERT_TRUE(agent.SetDestination({0, 0, 25}));

        // Speed rises by at most acceleration * frame time and never passes the speed.
        float previous = 0.0f;
        float rampSeconds = c.speed / c.acceleration;
        for (int frame = 0; frame < static_cast<int>(std::ceil(rampSeconds / kFrame)) + 5; ++frame) {
            world.scene.RunFrame(kFrame);
            float now = glm::length(agent.velocity());
            ASSERT_LE(now, previous + c.acceleration * kFrame + 1e-3f) << "frame " << frame;
            ASSERT_LE(now, c.speed + 1e-3f);
            previous = now;
        }
        EXPECT_NEAR(glm::length(agent.velocity()), c.speed, 1e-3f);

        // At full speed it covers its speed in a second, straight at the point, unplanned.
        glm::vec3 before = PositionOf(agent);
        world.Run(1.0f);
        EXPECT_NEAR(glm::distance(before, PositionOf(agent)), c.speed, 0.05f);
        EXPECT_NEAR(PositionOf(agent).x, 0.0f, 1e-3f);
        EXPECT_NEAR(PositionOf(agent).y, 0.0f, 0.15f);
        EXPECT_GT(agent.transform().forward().z, 0.99f);
        EXPECT_TRUE(agent.hasPath());
        EXPECT_FALSE(agent.pathPending());
        EXPECT_EQ(agent.planCount(), 0);

        // It brakes to a stop on the point.
        world.Run(50.0f / c.speed);
        EXPECT_LT(FlatDistance(PositionOf(agent), {0, 0, 25}), 0.05f);
        EXPECT_LT(glm::length(agent.velocity()), 1e-3f);
        EXPECT_LT(agent.remainingDistance(), 0.05f);
    }
}

TEST(NavMeshAgentTest, SpeedZeroStopsWhereItIsAndKeepsTheDestination) {
    NavWorld world;
    world.Add(Track());
    NavMeshAgent& agent = world.Spawn("a", {0, 0, -25}, 8.0f);
    agent.SetDestination({0, 0, 25});
    world.Run(1.0f);
    ASSERT_GT(glm::length(agent.velocity()), 7.9f);

    agent.speed = 0.0f;
    glm::vec3 stoppedAt = PositionOf(agent);
    world.Run(1.0f);
    EXPECT_EQ(PositionOf(agent), stoppedAt);
    EXPECT_EQ(glm::length(agent.velocity()), 0.0f);
    EXPECT_EQ(agent.destination(), glm::vec3(0, 0, 25));
    EXPECT_TRUE(agent.hasPath());

    // The speed back: it runs on to the same destination.
    agent.speed = 5.0f;
    world.Run(10.0f);
    EXPECT_LT(FlatDistance(PositionOf(agent), {0, 0, 25}), 0.05f);

    // isStopped holds it the same way.
    agent.SetDestination({0, 0, 0});
    agent.isStopped = true;
    world.Run(1.0f);
    EXPECT_LT(FlatDistance(PositionOf(agent), {0, 0, 25}), 0.05f);
    agent.isStopped = false;
    world.Run(8.0f);
    EXPECT_LT(FlatDistance(PositionOf(agent), {0, 0, 0}), 0.05f);
}

TEST(NavMeshAgentTest, ADisabledAgentStaysAndNobodyPushesItThenReEnablingPlacesItOnTheMesh) {
    NavWorld world;
    world.Add(Track());
    NavMeshAgent& still = world.Spawn("still", {0, 0, 0});
    NavMeshAgent& runner = world.Spawn("runner", {0, 0, -10});
    still.SetDestination({5, 0, 5});
    still.SetEnabled(false);
    EXPECT_FALSE(still.SetDestination({5, 0, 5}));
    glm::vec3 stillAt = PositionOf(still);

    // The runner's line goes through the disabled agent, which neither moves nor pushes it aside.
    runner.SetDestination({0, 0, 10});
    float widest = 0.0f;
    for (int frame = 0; frame < 360; ++frame) {
        world.scene.RunFrame(kFrame);
        widest = std::max(widest, std::abs(PositionOf(runner).x));
    }
    EXPECT_EQ(PositionOf(still), stillAt);
    EXPECT_LT(widest, 1e-3f);
    EXPECT_LT(FlatDistance(PositionOf(runner), {0, 0, 10}), 0.05f);

    // Lifted while disabled (as a tween lifts a member onto a rung), then enabled again: it
    // stands on the mesh where it is, with no destination of its own.
    still.transform().SetPosition({3, 0.8f, 2});
    world.Run(0.5f);
    EXPECT_EQ(PositionOf(still), glm::vec3(3, 0.8f, 2));
    still.SetEnabled(true);
    EXPECT_TRUE(still.isOnNavMesh());
    EXPECT_LT(FlatDistance(PositionOf(still), {3, 0, 2}), 1e-3f);
    EXPECT_NEAR(PositionOf(still).y, 0.0f, 0.15f);
    EXPECT_FALSE(still.hasPath());
    world.Run(0.5f);
    EXPECT_LT(FlatDistance(PositionOf(still), {3, 0, 2}), 1e-3f);
}

TEST(NavMeshAgentTest, AnObjectMovedFromOutsideCarriesItsAgentThere) {
    NavWorld world;
    world.Add(Track());
    NavMeshAgent& agent = world.Spawn("a", {0, 0, -20});
    agent.SetDestination({0, 0, 20});
    world.Run(0.5f);
    agent.transform().SetPosition({4, 0, 10});
    world.Run(0.1f);
    EXPECT_NEAR(PositionOf(agent).x, 4.0f, 0.05f);
    EXPECT_GT(PositionOf(agent).z, 10.0f);
    world.Run(5.0f);
    EXPECT_LT(FlatDistance(PositionOf(agent), {0, 0, 20}), 0.05f);

    EXPECT_TRUE(agent.Warp({-6, 0, 0}));
    EXPECT_LT(FlatDistance(PositionOf(agent), {-6, 0, 0}), 1e-3f);
    EXPECT_FALSE(agent.Warp({200, 0, 0}));
    EXPECT_LT(FlatDistance(PositionOf(agent), {-6, 0, 0}), 1e-3f);
    EXPECT_TRUE(agent.isOnNavMesh());
}

TEST(NavMeshAgentTest, AMoveStepsOverTheMeshStopsAtItsEdgeAndKeepsTheDestination) {
    // Two platforms with a gap between them: a step toward the gap ends at the edge, it never
    // lands on the far side.
    NavMeshBuildInput input;
    navtest::AddSlab(input, -10, -10, -2, 10);
    navtest::AddSlab(input, 2, -10, 10, 10);
    NavWorld world;
    world.Add(input);
    NavMeshAgent& agent = world.Spawn("a", {-6, 0, 0});
    world.scene.RunFrame(kFrame);

    EXPECT_TRUE(agent.Move({1, 0, 0.5f}));
    EXPECT_LT(FlatDistance(PositionOf(agent), {-5, 0, 0.5f}), 1e-3f);
    EXPECT_TRUE(agent.Move({6, 0, 0}));
    EXPECT_GT(PositionOf(agent).x, -2.5f);
    EXPECT_LT(PositionOf(agent).x, -2.0f);
    EXPECT_NEAR(PositionOf(agent).z, 0.5f, 1e-3f);
    EXPECT_NEAR(PositionOf(agent).y, 0.0f, 0.15f);

    // A destination set before the step is still walked to from the new place.
    agent.SetDestination({-6, 0, 6});
    world.Run(0.2f);
    EXPECT_TRUE(agent.Move({0, 0, -1}));
    world.Run(5.0f);
    EXPECT_LT(FlatDistance(PositionOf(agent), {-6, 0, 6}), 0.05f);

    // Not live, or off the mesh: no step.
    agent.SetEnabled(false);
    EXPECT_FALSE(agent.Move({1, 0, 0}));
    NavMeshAgent& stray = world.Spawn("stray", {50, 0, 0});
    world.scene.RunFrame(kFrame);
    EXPECT_FALSE(stray.Move({1, 0, 0}));
    EXPECT_EQ(PositionOf(stray), glm::vec3(50, 0, 0));
}

TEST(NavMeshAgentTest, TheAreaMaskKeepsAnAgentOffAnExcludedArea) {
    // A middle band of area 3 across the centre of the track, with walkable lanes beside it.
    NavMeshBuildInput input;
    navtest::AddSlab(input, -10, -30, 10, -5);
    navtest::AddSlab(input, -10, -5, -5, 5);
    navtest::AddSlab(input, -5, -5, 5, 5, 3);
    navtest::AddSlab(input, 5, -5, 10, 5);
    navtest::AddSlab(input, -10, 5, 10, 30);
    NavWorld world;
    world.Add(input);
    NavMeshAgent& allowed = world.Spawn("allowed", {0, 0, -20});
    NavMeshAgent& kept = world.Spawn("kept", {1, 0, -20});
    kept.areaMask = ~(1 << 3);
    world.scene.RunFrame(kFrame);
    allowed.SetDestination({0, 0, 20});
    kept.SetDestination({1, 0, 20});

    float allowedInnermost = 10.0f;
    float keptInnermost = 10.0f;
    for (int frame = 0; frame < 60 * 15; ++frame) {
        world.scene.RunFrame(kFrame);
        if (std::abs(PositionOf(allowed).z) < 4.5f) {
            allowedInnermost = std::min(allowedInnermost, std::abs(PositionOf(allowed).x));
        }
        if (std::abs(PositionOf(kept).z) < 4.5f) {
            keptInnermost = std::min(keptInnermost, std::abs(PositionOf(kept).x));
        }
    }
    EXPECT_LT(allowedInnermost, 0.5f);
    EXPECT_GT(keptInnermost, 5.0f);
    EXPECT_LT(FlatDistance(PositionOf(allowed), {0, 0, 20}), 0.05f);
    EXPECT_LT(FlatDistance(PositionOf(kept), {1, 0, 20}), 0.05f);
    EXPECT_EQ(kept.planCount(), 1);

    // Standing on the band near its side, an agent whose mask loses the band's area is put off it.
    NavMeshAgent& onBand = world.Spawn("onBand", {4.5f, 0, 0});
    world.scene.RunFrame(kFrame);
    onBand.areaMask = 1;
    world.scene.RunFrame(kFrame);
    EXPECT_GT(std::abs(PositionOf(onBand).x), 4.9f);
}

TEST(NavMeshAgentTest, AFarDestinationAcrossAGapIsPlannedOnceAndReachedAroundIt) {
    // Two platforms side by side with a gap between them, joined by a bridge at the far end.
    NavMeshBuildInput input;
    navtest::AddSlab(input, -10, -10, -2, 10);
    navtest::AddSlab(input, 2, -10, 10, 10);
    navtest::AddSlab(input, -2, 7, 2, 10);
    NavWorld world;
    world.Add(input);
    NavMeshAgent& agent = world.Spawn("a", {-6, 0, -8}, 8.0f);

    // The destination is given every frame, a little off each time, as a mover does.
    float farthest = -10.0f;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        float wobble = 0.1f * std::sin(static_cast<float>(frame));
        ASSERT_TRUE(agent.SetDestination({6 + wobble, 0, -8}));
        world.scene.RunFrame(kFrame);
        EXPECT_FALSE(agent.pathPending()) << "frame " << frame;
        farthest = std::max(farthest, PositionOf(agent).z);
    }
    EXPECT_LT(FlatDistance(PositionOf(agent), {6, 0, -8}), 0.15f);
    EXPECT_GT(farthest, 7.0f);
    EXPECT_EQ(agent.planCount(), 1);
    EXPECT_EQ(world.nav.stats().plansTotal, 1u);

    // A destination moved far enough is a new destination: one more plan, then straight again.
    agent.SetDestination({-6, 0, -8});
    world.Run(0.1f);
    EXPECT_EQ(agent.planCount(), 2);
    EXPECT_EQ(agent.pathStatus(), engine::NavPathStatus::Complete);
    agent.SetDestination({6, 0, -4});
    world.Run(0.1f);
    EXPECT_EQ(agent.planCount(), 2);
}

TEST(NavMeshAgentTest, AnUnreachableDestinationEndsPartialAndIsNotSearchedEveryFrame) {
    NavMeshBuildInput input;
    navtest::AddSlab(input, -10, -10, -2, 10);
    navtest::AddSlab(input, 2, -10, 10, 10);
    NavWorld world;
    world.Add(input);
    NavMeshAgent& agent = world.Spawn("a", {-6, 0, 0}, 8.0f);
    for (int frame = 0; frame < 120; ++frame) {
        agent.SetDestination({6, 0, 0});
        world.scene.RunFrame(kFrame);
    }
    EXPECT_EQ(agent.planCount(), 1);
    EXPECT_EQ(agent.pathStatus(), engine::NavPathStatus::Partial);
    // It waits at the edge of its platform nearest the destination.
    EXPECT_GT(PositionOf(agent).x, -3.0f);
    EXPECT_LT(PositionOf(agent).x, -2.0f);
}

// Two platforms side by side with a gap between them, joined by a bridge at the far end.
NavMeshBuildInput Platforms() {
    NavMeshBuildInput input;
    navtest::AddSlab(input, -10, -10, -2, 10);
    navtest::AddSlab(input, 2, -10, 10, 10);
    navtest::AddSlab(input, -2, 7, 2, 10);
    return input;
}

TEST(NavMeshAgentTest, ACrowdCutOffFromItsPointIsPlannedInTheFrameItAsksAndSharesTheSearch) {
    NavWorld world;
    world.Add(Platforms());
    // Sixty agents close together on one platform, all sent to one point on the other: every
    // straight line crosses the gap.
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 60; ++i) {
        glm::vec3 at(-8.5f + 0.5f * static_cast<float>(i % 10), 0, -9 + 0.5f * static_cast<float>(i / 10));
        agents.push_back(&world.Spawn("m" + std::to_string(i), at, 8.0f));
    }
    world.scene.RunFrame(kFrame);
    std::vector<glm::vec3> before;
    for (NavMeshAgent* agent : agents) {
        ASSERT_TRUE(agent->SetDestination({6, 0, -8}));
        before.push_back(PositionOf(*agent));
    }
    world.scene.RunFrame(kFrame);
    const engine::NavigationStats& stats = world.nav.stats();
    EXPECT_EQ(stats.plansLastFrame, 60);
    EXPECT_EQ(stats.pending, 0);
    EXPECT_GE(stats.searchesLastFrame, 1);
    EXPECT_LE(stats.searchesLastFrame, 4) << "agents on one polygon share a search";
    for (std::size_t i = 0; i < agents.size(); ++i) {
        EXPECT_FALSE(agents[i]->pathPending()) << i;
        EXPECT_EQ(agents[i]->planCount(), 1) << i;
        EXPECT_EQ(agents[i]->pathStatus(), engine::NavPathStatus::Complete) << i;
        EXPECT_GT(FlatDistance(PositionOf(*agents[i]), before[i]), 0.0f) << i << " moved in that frame";
        // Along its own platform, not into the gap.
        EXPECT_LT(agents[i]->steeringTarget().x, -2.0f) << i;
    }
    world.Run(12.0f);
    for (std::size_t i = 0; i < agents.size(); ++i) {
        EXPECT_GT(PositionOf(*agents[i]).x, 2.0f) << i << " crossed over the bridge";
    }
    EXPECT_EQ(world.nav.stats().plansTotal, 60u);
}

TEST(NavMeshAgentTest, AgentsOnDifferentGroundSendToOnePointGetASearchEach) {
    NavWorld world;
    world.Add(Platforms());
    // Both platforms' lines to the bridge's middle cross the gap; two agents side by side on the
    // right share a start, the one on the left does not.
    NavMeshAgent& left = world.Spawn("left", {-6, 0, -8}, 8.0f);
    NavMeshAgent& right = world.Spawn("right", {6, 0, -8}, 8.0f);
    NavMeshAgent& beside = world.Spawn("beside", {6.6f, 0, -8}, 8.0f);
    world.scene.RunFrame(kFrame);
    const glm::vec3 goal(0, 0, 8.5f);
    for (NavMeshAgent* agent : {&left, &right, &beside}) {
        ASSERT_TRUE(agent->SetDestination(goal));
    }
    world.scene.RunFrame(kFrame);
    EXPECT_EQ(world.nav.stats().plansLastFrame, 3);
    EXPECT_EQ(world.nav.stats().searchesLastFrame, 2);
    // Each heads up its own platform (a corridor from the other's start would lead it off).
    EXPECT_LT(left.steeringTarget().x, -1.5f);
    EXPECT_GT(right.steeringTarget().x, 1.5f);
    EXPECT_GT(beside.steeringTarget().x, 1.5f);
    world.Run(6.0f);
    for (NavMeshAgent* agent : {&left, &right, &beside}) {
        EXPECT_LT(FlatDistance(PositionOf(*agent), goal), 1.0f) << agent->gameObject().name();
        EXPECT_EQ(agent->planCount(), 1);
    }
}

TEST(NavMeshAgentTest, SearchesBeyondAFramesBudgetWaitForTheNextFramesAndEachIsMadeOnce) {
    // A winding road: 60 lanes along x, each joined to the next at alternate ends, so a path from
    // a low lane to the top visits every polygon on the way, and from the lowest lanes it is
    // longer than a path may be.
    constexpr int kLanes = 60;
    NavMeshBuildInput input;
    for (int k = 0; k < kLanes; ++k) {
        float z = 4.0f * static_cast<float>(k);
        navtest::AddSlab(input, -10, z, 10, z + 3);
        if (k + 1 < kLanes) {
            float x = k % 2 == 0 ? 7.0f : -10.0f;
            navtest::AddSlab(input, x, z + 3, x + 3, z + 4);
        }
    }
    NavWorld world;
    world.Add(input);
    std::vector<NavMeshAgent*> agents;
    for (int k = 0; k + 1 < kLanes; ++k) {
        agents.push_back(&world.Spawn("m" + std::to_string(k), {0, 0, 4.0f * static_cast<float>(k) + 1.5f}));
    }
    world.scene.RunFrame(kFrame);
    const glm::vec3 top(0, 0, 4.0f * (kLanes - 1) + 1.5f);
    for (NavMeshAgent* agent : agents) {
        ASSERT_TRUE(agent->SetDestination(top));
    }
    world.scene.RunFrame(kFrame);
    const engine::NavigationStats& stats = world.nav.stats();
    EXPECT_GT(stats.pending, 0) << "the searches exceed one frame's budget";
    EXPECT_GT(stats.plansLastFrame, 0);
    EXPECT_EQ(stats.plansLastFrame + stats.pending, static_cast<int>(agents.size()));
    int frames = 1;
    while (world.nav.stats().pending > 0 && frames < 20) {
        EXPECT_GT(world.nav.stats().plansLastFrame, 0) << "frame " << frames;
        world.scene.RunFrame(kFrame);
        ++frames;
    }
    EXPECT_EQ(world.nav.stats().pending, 0);
    EXPECT_GT(frames, 1);
    EXPECT_EQ(world.nav.stats().plansTotal, agents.size());
    for (NavMeshAgent* agent : agents) {
        EXPECT_EQ(agent->planCount(), 1) << agent->gameObject().name();
    }
    EXPECT_EQ(agents.front()->pathStatus(), engine::NavPathStatus::Partial);
    EXPECT_EQ(agents.back()->pathStatus(), engine::NavPathStatus::Complete);
    // The longest paths are followed as far as they go.
    world.Run(2.0f);
    EXPECT_GT(glm::length(agents.front()->velocity()), 1.0f);
}

TEST(NavMeshAgentTest, ManyAgentsSentToOnePointKeepApart) {
    NavWorld world;
    world.Add(Track());
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 30; ++i) {
        float angle = static_cast<float>(i) * 0.2094f;
        agents.push_back(
            &world.Spawn("m" + std::to_string(i), {6 * std::cos(angle), 0, 6 * std::sin(angle)}));
    }
    for (int frame = 0; frame < 60 * 4; ++frame) {
        for (NavMeshAgent* agent : agents) {
            agent->SetDestination({0, 0, 0});
        }
        world.scene.RunFrame(kFrame);
    }
    float closest = 100.0f;
    float farthest = 0.0f;
    for (std::size_t i = 0; i < agents.size(); ++i) {
        farthest = std::max(farthest, FlatDistance(PositionOf(*agents[i]), {0, 0, 0}));
        for (std::size_t j = i + 1; j < agents.size(); ++j) {
            closest = std::min(closest, FlatDistance(PositionOf(*agents[i]), PositionOf(*agents[j])));
        }
        EXPECT_EQ(agents[i]->planCount(), 0);
    }
    // Radius 0.3 each: bodies 0.6 apart at rest, a little less while they jostle.
    EXPECT_GT(closest, 0.45f);
    EXPECT_LT(farthest, 3.0f);
    EXPECT_EQ(world.nav.stats().pending, 0);
}

// Agents on one point part along a direction of their own: the third agent's is 0.408 radians
// from +x (its number times 2654435761, modulo 6283, in thousandths), in every build; a product
// cut to 32 bits would send it to 3.95.
TEST(NavMeshAgentTest, AgentsOnOnePointPartAlongTheirOwnDirectionInEveryBuild) {
    NavWorld world;
    world.Add(Track());
    world.Spawn("m0", {-6, 0, -20});
    world.Spawn("m1", {6, 0, -20});
    NavMeshAgent& third = world.Spawn("m2", {0, 0, 10});
    world.Spawn("m3", {0, 0, 10});
    world.scene.RunFrame(kFrame);
    glm::vec3 moved = PositionOf(third) - glm::vec3(0, 0, 10);
    ASSERT_GT(FlatDistance(moved, {0, 0, 0}), 1e-4f);
    EXPECT_NEAR(std::atan2(moved.z, moved.x), 0.408f, 0.01f);
}

TEST(NavMeshAgentTest, AMemberTemplateBringsItsAgentSettingsIntoEveryCopy) {
    engine::ComponentRegistry registry;
    engine::RegisterNavigationComponents(registry);
    NavWorld world;
    world.scene.SetRegistry(&registry);
    world.Add(Track());
    engine::SceneLoader loader(registry);
    const char* const kMember = R"({"name": "Zombie", "position": [1, 0, 0],
        "components": [{"type": "NavMeshAgent", "speed": 8, "acceleration": 20, "angularSpeed": 360,
                        "stoppingDistance": 0.2, "radius": 0.3, "height": 1.8, "areaMask": 7,
                        "autoBraking": false, "separationWeight": 0.5, "isStopped": false}]})";
    engine::GameObject& crowd = world.scene.CreateObject("Crowd");
    crowd.transform().SetPosition({0, 0, -10});
    engine::GameObject& first =
        loader.Instantiate(world.scene, engine::Resources::ParseJson(kMember, "Prefab/Zombie.json"),
                           "Prefab/Zombie.json", &crowd.transform());
    engine::GameObject& second = world.scene.Instantiate(first, &crowd.transform());

    for (engine::GameObject* member : {&first, &second}) {
        auto* agent = member->GetComponent<NavMeshAgent>();
        ASSERT_NE(agent, nullptr);
        EXPECT_EQ(agent->speed, 8.0f);
        EXPECT_EQ(agent->areaMask, 7);
        EXPECT_FALSE(agent->autoBraking);
        EXPECT_EQ(agent->stoppingDistance, 0.2f);
        EXPECT_TRUE(agent->isOnNavMesh());
        EXPECT_LT(FlatDistance(PositionOf(*agent), {1, 0, -10}), 1e-3f);
    }
    // Under a parent the agent still walks in world space.
    auto* agent = first.GetComponent<NavMeshAgent>();
    agent->SetDestination({1, 0, 10});
    world.Run(4.0f);
    EXPECT_LT(FlatDistance(PositionOf(*agent), {1, 0, 10}), 0.25f);
}

} // namespace
