#include "samples/MyAgentController.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "tests/samples/SampleFixture.h"

namespace game {
namespace {

using samplestest::FlatDistance;
using samplestest::SampleWorld;

// A floor 40 x 40 with the character in the middle, p2 ahead of it.
class MyAgentControllerTest : public ::testing::Test {
protected:
    MyAgentControllerTest() {
        world.Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        world.BuildMesh();
        engine::GameObject& object = world.AgentObject("Walker", {0, 0, 0});
        animator = object.AddComponent<engine::Animator>();
        controller = object.AddComponent<MyAgentController>();
        controller->p2 = {0, 0, 8};
        object.SetActive(true);
        world.Frame();
    }

    glm::vec3 Position() const { return controller->transform().position(); }
    engine::NavMeshAgent& agent() { return *controller->agent(); }

    SampleWorld world;
    engine::Animator* animator = nullptr;
    MyAgentController* controller = nullptr;
};

TEST_F(MyAgentControllerTest, TheKeysDriveItAtItsSpeedCrouchingAtHalfAndLetGoItStops) {
    struct Case {
        const char* name;
        bool crouch;
        float speed;
    };
    for (const Case& c : {Case{"walking", false, 3.5f}, Case{"crouching", true, 1.75f}}) {
        SCOPED_TRACE(c.name);
        world.keys.SetKey(engine::Key::C, c.crouch);
        world.keys.SetKey(engine::Key::RightArrow, true);
        world.Run(0.5f);
        glm::vec3 from = Position();
        world.Run(1.0f);
        EXPECT_NEAR(Position().x - from.x, c.speed, 0.05f);
        EXPECT_NEAR(Position().z, 0.0f, 1e-3f);
        EXPECT_GT(controller->transform().forward().x, 0.99f) << "turned toward the keys";
        EXPECT_NEAR(controller->brakingRatio(), 1.0f, 1e-3f);
        EXPECT_GT(animator->GetFloat("Forward"), 0.9f);
        EXPECT_NEAR(animator->GetFloat("Turn"), 0.0f, 0.05f);
        EXPECT_EQ(animator->GetBool("Crouch"), c.crouch);
        EXPECT_TRUE(animator->GetBool("OnGround"));
        EXPECT_TRUE(agent().isStopped) << "the agent does not steer against the keys";

        // Let go: it brakes to a stop within its acceleration and the agent is itself again.
        world.keys.SetKey(engine::Key::RightArrow, false);
        world.keys.SetKey(engine::Key::C, false);
        world.Run(0.5f);
        glm::vec3 rest = Position();
        world.Run(0.5f);
        EXPECT_LT(FlatDistance(Position(), rest), 1e-4f);
        EXPECT_EQ(controller->brakingRatio(), 0.0f);
        EXPECT_FALSE(agent().isStopped);
        EXPECT_LT(animator->GetFloat("Forward"), 0.05f);
    }
}

TEST_F(MyAgentControllerTest, KeyNSendsItToP2AndTheKeysTakeItBack) {
    world.keys.SetKey(engine::Key::N, true);
    world.Frame();
    world.keys.SetKey(engine::Key::N, false);
    world.Run(1.0f);
    EXPECT_GT(Position().z, 1.0f);
    EXPECT_GT(animator->GetFloat("Forward"), 0.5f) << "walking to p2 shows as walking";
    world.Run(4.0f);
    EXPECT_LT(FlatDistance(Position(), controller->p2), 0.05f);

    // The mark at p2 is drawn every frame.
    EXPECT_EQ(world.debug.lines().size(), 3u * engine::DebugDraw::kSphereSegments);

    // Sent away again, a key press on the way takes over and the trip is forgotten.
    controller->p2 = {0, 0, -8};
    world.keys.SetKey(engine::Key::N, true);
    world.Frame();
    world.keys.SetKey(engine::Key::N, false);
    world.Run(1.0f);
    world.keys.SetKey(engine::Key::LeftArrow, true);
    world.Run(0.3f);
    world.keys.SetKey(engine::Key::LeftArrow, false);
    world.Run(1.0f);
    glm::vec3 rest = Position();
    world.Run(2.0f);
    EXPECT_LT(FlatDistance(Position(), rest), 1e-4f);
    EXPECT_GT(rest.z, 0.0f);
    EXPECT_LT(rest.x, -0.2f);
}

TEST_F(MyAgentControllerTest, WalkingIntoTheEdgeOfTheMeshLogsA2) {
    // Once the smoothed axis is up (a third of a second), the probe point over open ground lies
    // a step ahead, not where the character stands.
    world.keys.SetKey(engine::Key::RightArrow, true);
    world.Run(0.5f);
    world.lines.clear();
    world.Run(1.0f);
    EXPECT_FALSE(world.Logged("A2")) << "open ground ahead";
    world.Run(6.0f);
    EXPECT_GT(Position().x, 19.0f);
    EXPECT_TRUE(world.Logged("A2"));
}

} // namespace
} // namespace game
