/*
 * Checks how a navigation system treats pieces of mesh that come and go while agents stand on
 * them. Each test builds slabs into data, adds that data to a NavWorld and then reads agents or
 * queries. The handle from AddData names one addition, not the data, so the same data can be added
 * again under a new handle. Agents are spawned after the ground they need, and frames are run
 * wherever movement or statistics are checked.
 */
#include "engine/nav/NavigationSystem.h"

#include <gtest/gtest.h>

#include "tests/engine/nav/NavFixture.h"

namespace {

using engine::NavMeshAgent;
using engine::NavMeshBuildInput;
using engine::NavMeshDataHandle;
using navtest::FlatDistance;
using navtest::NavWorld;
using navtest::PositionOf;

// Takes the low corner and then the high corner in x and z, and returns the input by value so that
// it can go straight into Build.
NavMeshBuildInput Slab(float x0, float z0, float x1, float z1) {
    NavMeshBuildInput input;
    navtest::AddSlab(input, x0, z0, x1, z1);
    return input;
}

TEST(NavigationSystemTest, AgentsLoseTheirGroundWithItsDataAndTakeItAgainWhenItReturns) {
    NavWorld world;
    auto ground = navtest::Build(Slab(-10, -10, 10, 10));
    auto roof = navtest::Build(Slab(-3, -3, 3, 3));
    NavMeshDataHandle groundHandle = world.nav.AddData(ground);
    // The roof piece: the same small slab raised 6 units, as a map brings a building's roof.
    NavMeshDataHandle roofHandle = world.nav.AddData(roof, {0, 6, 0});
    ASSERT_FALSE(groundHandle.IsNull());
    ASSERT_FALSE(roofHandle.IsNull());
    EXPECT_EQ(world.nav.pieceCount(), 2);

    NavMeshAgent& walker = world.Spawn("walker", {-8, 0, 0});
    NavMeshAgent& onRoof = world.Spawn("onRoof", {0, 6, 0});
    ASSERT_TRUE(walker.isOnNavMesh());
    ASSERT_TRUE(onRoof.isOnNavMesh());
    EXPECT_NEAR(PositionOf(onRoof).y, 6.0f, 0.15f);
    walker.SetDestination({8, 0, 0});
    world.Run(1.0f);
    // Taken before the ground is removed and compared exactly later, so even a tiny drift without
    // ground fails the test.
    glm::vec3 lostAt = PositionOf(walker);

    // Ground gone: the walker stays where it is, unmoved; the roof agent keeps its own piece.
    EXPECT_TRUE(world.nav.RemoveData(groundHandle));
    // A handle is spent by its first removal; the second call reports false and the roof piece
    // stays.
    EXPECT_FALSE(world.nav.RemoveData(groundHandle));
    EXPECT_FALSE(walker.isOnNavMesh());
    EXPECT_TRUE(onRoof.isOnNavMesh());
    // Without ground an agent turns a destination down and says so through the return value.
    EXPECT_FALSE(walker.SetDestination({8, 0, 0}));
    world.Run(1.0f);
    EXPECT_EQ(PositionOf(walker), lostAt);
    EXPECT_EQ(glm::length(walker.velocity()), 0.0f);

    // Ground back (as its object is activated again): the walker takes it and runs on.
    NavMeshDataHandle again = world.nav.AddData(ground);
    EXPECT_FALSE(world.nav.Contains(groundHandle));
    EXPECT_TRUE(world.nav.Contains(again));
    EXPECT_TRUE(walker.isOnNavMesh());
    world.Run(4.0f);
    // No destination is set after the ground returns, so arriving at x = 8 shows that the goal
    // lasted through the loss.
    EXPECT_LT(FlatDistance(PositionOf(walker), {8, 0, 0}), 0.05f);

    // The roof agent cannot leave its roof for the ground: pieces do not join.
    onRoof.SetDestination({8, 0, 0});
    world.Run(2.0f);
    EXPECT_NEAR(PositionOf(onRoof).y, 6.0f, 0.15f);
    // The roof slab ends at x = 3, so an agent that chases the goal at x = 8 must stop at that
    // edge.
    EXPECT_LE(PositionOf(onRoof).x, 3.0f);
}

TEST(NavigationSystemTest, QueriesSamplePlanAndCastOverTheMesh) {
    NavWorld world;
    NavMeshBuildInput input;
    // Two slabs with a 4 unit gap between them, a bridge over the gap at z 7 to 10, and a separate
    // island of area 2 from z = 20.
    navtest::AddSlab(input, -10, -10, -2, 10);
    navtest::AddSlab(input, 2, -10, 10, 10);
    navtest::AddSlab(input, -2, 7, 2, 10);
    navtest::AddSlab(input, -10, 20, -6, 24, 2);
    world.Add(input);

    auto hit = world.nav.SamplePosition({-5, 1, 0}, 1.5f);
    ASSERT_TRUE(hit);
    EXPECT_LT(FlatDistance(hit->position, {-5, 0, 0}), 1e-3f);
    EXPECT_EQ(hit->area, 0);
    // The nearest slab edges are 2 units away, beyond the radius of 1.
    EXPECT_FALSE(world.nav.SamplePosition({0, 0, 0}, 1.0f));  // over the gap
    EXPECT_FALSE(world.nav.SamplePosition({-5, 5, 0}, 1.0f)); // too high above
    ASSERT_TRUE(world.nav.SamplePosition({-8, 0, 22}, 0.5f));
    EXPECT_EQ(world.nav.SamplePosition({-8, 0, 22}, 0.5f)->area, 2);
    // The mask holds one bit per area; with only bit 0 set, the island's area 2 is filtered out
    // although the point lies on it.
    EXPECT_FALSE(world.nav.SamplePosition({-8, 0, 22}, 0.5f, 1u << 0));

    engine::NavMeshPath around = world.nav.CalculatePath({-6, 0, -8}, {6, 0, -8});
    ASSERT_EQ(around.status, engine::NavPathStatus::Complete);
    // Start, two turns at the bridge and the end make four corners at least. The straight line is
    // 12 units, but going from z = -8 to the bridge at 7 and back costs 15 each way, hence more
    // than 30.
    EXPECT_GE(around.corners.size(), 4u);
    EXPECT_GT(around.Length(), 2 * 15.0f);
    EXPECT_LT(FlatDistance(around.corners.back(), {6, 0, -8}), 1e-3f);

    engine::NavMeshPath island = world.nav.CalculatePath({-6, 0, -8}, {-8, 0, 22});
    // The island is on the mesh but cannot be reached, which gives a partial path; a goal with no
    // mesh near it gives an invalid one.
    EXPECT_EQ(island.status, engine::NavPathStatus::Partial);
    EXPECT_EQ(world.nav.CalculatePath({-6, 0, -8}, {0, 0, 60}).status, engine::NavPathStatus::Invalid);

    auto blocked = world.nav.Raycast({-6, 0, 0}, {6, 0, 0});
    ASSERT_TRUE(blocked);
    // The slab ends at x = -2, but the walkable surface stops a little short of it, so the hit is
    // expected between -2.5 and -2.1.
    EXPECT_NEAR(blocked->position.x, -2.3f, 0.2f);
    EXPECT_FALSE(world.nav.Raycast({-6, 0, 0}, {-6, 0, 8}));
}

TEST(NavigationSystemTest, ASceneUnloadRemovesEveryPieceAndOldHandlesNameNothing) {
    NavWorld world;
    auto ground = navtest::Build(Slab(-10, -10, 10, 10));
    NavMeshDataHandle first = world.nav.AddData(ground);
    // A persistent mover survives the load; everything else goes.
    NavMeshAgent& survivor = world.Spawn("survivor", {0, 0, 0});
    world.scene.MarkPersistent(survivor.gameObject());
    world.Spawn("member", {2, 0, 0});
    world.scene.LoadScene("Next");
    world.scene.FlushSceneLoad();

    EXPECT_EQ(world.nav.pieceCount(), 0);
    EXPECT_FALSE(world.nav.Contains(first));
    EXPECT_FALSE(world.nav.RemoveData(first));
    EXPECT_FALSE(survivor.isOnNavMesh());
    EXPECT_EQ(world.nav.SamplePosition({0, 0, 0}, 1.0f), std::nullopt);

    NavMeshDataHandle next = world.nav.AddData(ground, {0.5f, 0, 0});
    // The system is empty at this point, yet the new handle must not equal the old one, or a stale
    // handle would name the new piece.
    EXPECT_NE(next, first);
    EXPECT_TRUE(survivor.isOnNavMesh());
    world.scene.RunFrame(navtest::kFrame);
    // Only the survivor is counted; the member went with its scene.
    EXPECT_EQ(world.nav.stats().agents, 1);
}

TEST(NavigationSystemTest, PiecesBeyondTheLimitAreRefused) {
    NavWorld world;
    auto small = navtest::Build(Slab(0, 0, 3, 3));
    // Slabs 3 units wide at a spacing of 4 leave a gap of 1 unit between neighbours.
    for (int i = 0; i < engine::NavigationSystem::kMaxPieces; ++i) {
        ASSERT_FALSE(world.nav.AddData(small, {static_cast<float>(i) * 4.0f, 0, 0}).IsNull());
    }
    // A refusal is a null handle, both for one piece too many and for null data.
    EXPECT_TRUE(world.nav.AddData(small, {200, 0, 0}).IsNull());
    EXPECT_TRUE(world.nav.AddData(nullptr).IsNull());
    // Each piece sits where its offset put it.
    EXPECT_TRUE(world.nav.SamplePosition({31 * 4.0f + 1.5f, 0, 1.5f}, 0.2f));
    // x = 123.5 is midway between piece 30, which ends at 123, and piece 31, which starts at 124.
    EXPECT_FALSE(world.nav.SamplePosition({31 * 4.0f - 0.5f, 0, 1.5f}, 0.2f));
}

} // namespace
