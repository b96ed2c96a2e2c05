/*
 * Checks a destination search against a small walkable mesh, then the movement it gives an agent.
 * The fixture rebuilds the world for each test, and a helper puts a mover into it. Two tests call
 * the search directly and look at the point or at the debug lines it left; the last one holds and
 * releases a key and runs frames, so the result reaches the agent by way of the mover's own
 * update.
 */
#include "samples/C.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/samples/SampleFixture.h"

namespace game {
namespace {

using samplestest::FlatDistance;
using samplestest::SampleWorld;

// A floor (top at y = 0) with a ledge 1.5 high on the left (x -13..-7) and a step 0.3 high on the
// right (x 7..13).
class CSearchTest : public ::testing::Test {
protected:
    CSearchTest() {
        // Box takes a centre and a full size: centre -0.5 with height 1 puts the top at 0, and
        // 0.75 with 1.5 puts the ledge's top at 1.5.
        world.Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        world.Box("Ledge", {-10, 0.75f, 0}, {6, 1.5f, 6});
        world.Box("Step", {10, 0.15f, 0}, {6, 0.3f, 6});
        // Has to come last: the mesh is built from the boxes recorded so far.
        world.BuildMesh();
    }

    // The object comes back inactive and is switched on only after both limits are set, so the
    // mover never runs with other values. The scene owns it; callers just borrow the reference.
    C& Mover(glm::vec3 position, float maxDistance = 3.0f, float maxDrop = 5.0f) {
        engine::GameObject& object = world.AgentObject("C", position);
        C* mover = object.AddComponent<C>();
        mover->maxDistance = maxDistance;
        mover->maxDrop = maxDrop;
        object.SetActive(true);
        return *mover;
    }

    SampleWorld world;
};

TEST_F(CSearchTest, TriesLowerHeightsFirstThenNearerDistancesAndNeverLooksCloserThanOne) {
    const glm::vec3 right(1, 0, 0);
    struct Case {
        const char* name;
        glm::vec3 at;
        glm::vec3 direction;
        float maxDistance;
        float maxDrop;
        // Expected point, or none.
        std::optional<glm::vec3> found;
        // Horizontal distance only; height is checked against the mesh. Unused where no point is
        // expected.
        float tolerance;
    };
    // The two ledge cases differ only in maxDrop. From y 1.5 a drop of 5 reaches below the floor
    // at 0, so the floor past the edge at x -7 wins. A drop of 1 starts at 0.5, above the floor,
    // which leaves the ledge itself at distance 1: -8.5 + 1 = -7.5.
    const Case cases[] = {
        {"no input: its own column", {0, 0, 0}, {0, 0, 0}, 3, 5, glm::vec3(0, 0, 0), 0.02f},
        {"flat ground: the nearest distance, 1", {0, 0, 0}, right, 3, 5, glm::vec3(1, 0, 0), 0.02f},
        {"maxDistance just over 1 still tries 1", {0, 0, 0}, right, 1.05f, 5, glm::vec3(1, 0, 0), 0.02f},
        {"maxDistance 1 finds nothing", {0, 0, 0}, right, 1, 5, std::nullopt, 0},
        {"maxDistance 0.5 finds nothing", {0, 0, 0}, right, 0.5f, 5, std::nullopt, 0},
        {"maxDistance 1 without input finds nothing", {0, 0, 0}, {0, 0, 0}, 1, 5, std::nullopt, 0},
        // The ledge goes on for 1.5 more, but the floor below it is tried first.
        {"over the drop: the floor below wins", {-8.5f, 1.5f, 0}, right, 3, 5, glm::vec3(-6.6f, 0, 0), 0.2f},
        {"a drop deeper than maxDrop: the ledge ahead",
         {-8.5f, 1.5f, 0},
         right,
         3,
         1,
         glm::vec3(-7.5f, 1.5f, 0),
         0.05f},
        {"up a step: the step's top at 1 ahead", {6.5f, 0, 0}, right, 3, 5, glm::vec3(7.5f, 0.3f, 0), 0.1f},
        {"off the floor's end: nothing ahead", {19, 0, 0}, right, 3, 5, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C& mover = Mover(c.at, c.maxDistance, c.maxDrop);
        std::optional<glm::vec3> found = mover.GetDestination(c.direction);
        ASSERT_EQ(found.has_value(), c.found.has_value());
        // Both are present or both absent by now, so c.found can be read too.
        if (found) {
            EXPECT_LT(FlatDistance(*found, *c.found), c.tolerance) << found->x << " " << found->z;
            // The mesh lies a little above the boxes it was built from: compare with the mesh.
            std::optional<engine::NavMeshHit> level = world.nav.SamplePosition(*c.found, 0.3f);
            ASSERT_TRUE(level);
            EXPECT_NEAR(found->y, level->position.y, 0.05f);
        }
        world.scene.Destroy(mover.gameObject());
        world.Frame();
    }
}

TEST_F(CSearchTest, EveryProbeLeavesALineYellowWhereItMissedAndGreenWhereItMetTheMesh) {
    C& mover = Mover({0, 0, 0});
    // Empties the line list, so that it holds this one search and nothing earlier.
    world.debug.BeginFrame();
    std::optional<glm::vec3> found = mover.GetDestination(glm::vec3(0, 0, 0));
    ASSERT_TRUE(found);
    const auto& lines = world.debug.lines();
    // Two at least, or the loop over the misses would check nothing.
    ASSERT_GE(lines.size(), 2u);
    // Every probe below the floor missed; the last one met it.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i].color, engine::debugcolors::kYellow);
        EXPECT_NEAR(lines[i].to.y - lines[i].from.y, C::kMissLine, 1e-5f);
        EXPECT_LE(lines[i].from.y, lines[i + 1].from.y) << "lower heights first";
    }
    EXPECT_EQ(lines.back().color, engine::debugcolors::kGreen);
    EXPECT_NEAR(lines.back().to.y - lines.back().from.y, C::kHitLine, 1e-5f);
    // A hit may lie above or below its probe by up to the probe's reach; the small extra is for
    // rounding.
    EXPECT_NEAR(lines.back().from.y, found->y, C::kProbeReach + 1e-4f);
    EXPECT_NEAR(lines.front().from.y, mover.transform().position().y - mover.maxDrop, 1e-4f);
}

TEST_F(CSearchTest, WithoutInputTheAgentHoldsItsPlaceAndWithInputItWalksThatWay) {
    C& mover = Mover({0, 0, 0});
    engine::NavMeshAgent& agent = *mover.agent.Get();
    world.Run(1.0f);
    EXPECT_LT(FlatDistance(agent.transform().position(), {0, 0, 0}), 1e-3f);
    EXPECT_LT(FlatDistance(agent.destination(), {0, 0, 0}), 0.02f) << "sent to its own column";

    world.keys.SetKey(engine::Key::RightArrow, true);
    world.Run(1.0f);
    float walked = agent.transform().position().x;
    // At speed 3.5 and acceleration 12 a second could bring about 3 units; half of that leaves
    // room for the key's axis to build up.
    EXPECT_GT(walked, 1.5f);
    EXPECT_LT(std::abs(agent.transform().position().z), 0.05f);

    // Let go, it comes to rest and stays there.
    world.keys.SetKey(engine::Key::RightArrow, false);
    world.Run(1.5f);
    glm::vec3 rest = agent.transform().position();
    world.Run(1.0f);
    EXPECT_LT(FlatDistance(agent.transform().position(), rest), 1e-3f);
}

} // namespace
} // namespace game
