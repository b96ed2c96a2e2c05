#include "engine/character/BaseAgentController.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "tests/engine/nav/NavFixture.h"

namespace {

using navtest::kFrame;
using navtest::PositionOf;

// A controller whose input is a direction set by the test; it counts its animations.
class TestWalker : public engine::BaseAgentController {
public:
    glm::vec3 input{0.0f};
    int animations = 0;

protected:
    void HandleInput() override { SetMoveDirection(input); }
    void Animate() override { ++animations; }
};

// A flat mesh 40 x 40 around the origin and a walker with an agent at the origin, facing +z.
class BaseAgentControllerTest : public ::testing::Test {
protected:
    BaseAgentControllerTest() {
        engine::NavMeshBuildInput input;
        navtest::AddSlab(input, -20, -20, 20, 20);
        world.Add(input);
        agent = &world.Spawn("Walker", glm::vec3(0.0f), 5.0f, 20.0f);
        walker = agent->gameObject().AddComponent<TestWalker>();
        walker->speed = 4.0f;
        walker->acceleration = 20.0f;
        walker->angularSpeed = 90.0f;
        Frames(1);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.scene.RunFrame(kFrame);
        }
    }

    navtest::NavWorld world;
    engine::NavMeshAgent* agent = nullptr;
    TestWalker* walker = nullptr;
};

TEST_F(BaseAgentControllerTest, InputDrivesTheAgentWithinTheRatesAndLetGoItBrakesAndIsItselfAgain) {
    walker->input = glm::vec3(1.0f, 0.0f, 0.0f);
    Frames(6); // 0.1 s at 20 units/s/s
    EXPECT_NEAR(walker->velocity().x, 2.0f, 1e-3f);
    EXPECT_NEAR(walker->brakingRatio(), 0.5f, 1e-3f);
    EXPECT_TRUE(agent->isStopped);
    Frames(54);
    EXPECT_NEAR(walker->velocity().x, 4.0f, 1e-3f);
    EXPECT_NEAR(PositionOf(*agent).x, 0.2f * 2.0f + 0.8f * 4.0f, 0.05f);
    EXPECT_TRUE(walker->isGrounded());
    // Turning at 90 degrees a second from +z toward +x: there after a second.
    glm::vec3 forward = walker->transform().forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-3f);
    // Let go: the speed falls at the acceleration, then the agent steers itself again.
    walker->input = glm::vec3(0.0f);
    Frames(6);
    EXPECT_NEAR(walker->velocity().x, 2.0f, 1e-3f);
    Frames(12);
    EXPECT_EQ(walker->velocity(), glm::vec3(0.0f));
    EXPECT_FALSE(agent->isStopped);
}

TEST_F(BaseAgentControllerTest, CrouchingSlowsItAndPausedItNeitherTurnsNorAnimates) {
    walker->isCrouching = true;
    walker->crouchSpeedMultiplier = 0.5f;
    walker->input = glm::vec3(0.0f, 0.0f, -1.0f);
    Frames(60);
    EXPECT_NEAR(walker->velocity().z, -2.0f, 1e-3f);
    walker->pause = true;
    int animations = walker->animations;
    glm::quat facing = walker->transform().rotation();
    walker->input = glm::vec3(1.0f, 0.0f, 0.0f);
    Frames(30);
    EXPECT_EQ(walker->animations, animations);
    EXPECT_EQ(walker->transform().rotation(), facing);
    // Input is still read while paused: the walker runs the new way.
    EXPECT_NEAR(walker->velocity().x, 2.0f, 1e-3f);
}

TEST_F(BaseAgentControllerTest,
       SentSomewhereTheAgentWalksThereAndTheMoveDirectionShowsTheWalkUntilKeysTakeOver) {
    agent->SetDestination(glm::vec3(0.0f, 0.0f, 10.0f));
    Frames(60);
    EXPECT_GT(PositionOf(*agent).z, 3.0f);
    EXPECT_NEAR(walker->moveDirection().z, agent->velocity().z / agent->speed, 1e-4f);
    EXPECT_GT(walker->moveDirection().z, 0.5f);
    // Keys take the character back from wherever the agent was sent.
    walker->input = glm::vec3(-1.0f, 0.0f, 0.0f);
    Frames(1);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_TRUE(agent->isStopped);
}

} // namespace
