#include "samples/B.h"

#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/samples/SampleFixture.h"

namespace game::Utilities {
namespace {

using samplestest::SampleWorld;

// A ball of 1 kg resting on a floor, pushed by B.
class BTest : public ::testing::Test {
protected:
    BTest() { world.Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }

    B& Ball(const std::string& horizontalAxis = "Horizontal") {
        engine::GameObject& object = world.scene.CreateObject("Ball");
        object.SetActive(false);
        object.transform().SetPosition({0, 0.5f, 0});
        object.AddComponent<engine::SphereCollider>()->radius = 0.5f;
        auto* body = object.AddComponent<engine::Rigidbody>();
        body->freezeRotation = true;
        B* mover = object.AddComponent<B>();
        mover->_horizontalAxis = horizontalAxis;
        mover->jumpForce = 4.0f;
        object.SetActive(true);
        // Settled on the floor.
        world.Run(0.5f);
        return *mover;
    }

    // Runs frames and counts the jumps: frames in which the ball, not rising before, shot up.
    int Jumps(B& mover, float seconds) {
        int jumps = 0;
        float before = mover._rig.Get()->velocity().y;
        for (int i = static_cast<int>(seconds / SampleWorld::kFrame + 0.5f); i > 0; --i) {
            world.Frame();
            float now = mover._rig.Get()->velocity().y;
            jumps += now > 2.0f && before < 1.0f ? 1 : 0;
            before = now;
        }
        return jumps;
    }

    SampleWorld world;
};

TEST_F(BTest, JumpsOncePerPressOfJumpNotWhileItIsHeld) {
    B& mover = Ball();
    ASSERT_TRUE(mover._rig.Get());
    EXPECT_EQ(mover._agent.Get(), nullptr);

    // Held for a second: one jump, with the impulse of jumpForce on 1 kg.
    world.keys.SetKey(engine::Key::Space, true);
    world.Frame();
    float peakSpeed = 0.0f;
    for (int i = 0; i < 3; ++i) {
        world.Frame();
        peakSpeed = std::max(peakSpeed, mover._rig.Get()->velocity().y);
    }
    EXPECT_NEAR(peakSpeed, 4.0f, 0.25f);
    EXPECT_EQ(Jumps(mover, 1.5f), 0);

    // Let go and pressed again: the next jump.
    world.keys.SetKey(engine::Key::Space, false);
    EXPECT_EQ(Jumps(mover, 0.5f), 0);
    world.keys.SetKey(engine::Key::Space, true);
    EXPECT_EQ(Jumps(mover, 1.5f), 1);
    world.keys.SetKey(engine::Key::Space, false);

    // Let go and tapped again before the next frame: the tap is a press too.
    world.keys.SetKey(engine::Key::Space, true);
    world.keys.SetKey(engine::Key::Space, false);
    EXPECT_EQ(Jumps(mover, 1.5f), 1);
}

TEST_F(BTest, TheAxesPushTheBallWithMoveSpeedPerUnit) {
    B& mover = Ball();
    world.keys.SetKey(engine::Key::D, true);
    world.keys.SetKey(engine::Key::UpArrow, true);
    world.Run(0.5f);
    EXPECT_EQ(mover.moveForce, glm::vec2(10.0f, 10.0f));
    glm::vec3 velocity = mover._rig.Get()->velocity();
    EXPECT_GT(velocity.x, 0.5f);
    EXPECT_NEAR(velocity.x, velocity.z, 0.05f);

    world.keys.SetKey(engine::Key::D, false);
    world.keys.SetKey(engine::Key::UpArrow, false);
    world.Frame();
    EXPECT_EQ(mover.moveForce, glm::vec2(0.0f));
}

TEST_F(BTest, AnAxisNameTheKeyboardDoesNotKnowIsReportedAtStart) {
    B& mover = Ball("Horizonal");
    EXPECT_TRUE(world.Logged("Ball: B: no input axis \"Horizonal\""));
    world.keys.SetKey(engine::Key::RightArrow, true);
    world.Run(0.2f);
    EXPECT_EQ(mover.moveForce, glm::vec2(0.0f));
}

} // namespace
} // namespace game::Utilities
