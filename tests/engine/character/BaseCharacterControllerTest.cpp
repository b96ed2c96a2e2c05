#include "engine/character/BaseCharacterController.h"

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using engine::GameObject;

// A controller whose input is a direction set by the test; it counts its hooks.
class TestCharacter : public engine::BaseCharacterController {
public:
    glm::vec3 input{0.0f};
    int inputs = 0;
    int animations = 0;

protected:
    void HandleInput() override {
        ++inputs;
        SetMoveDirection(input);
    }
    void Animate() override { ++animations; }
};

// Degrees between the character's forward and +x, in the ground plane.
float DegreesFromX(const engine::Transform& t) {
    glm::vec3 forward = t.forward();
    return glm::degrees(std::atan2(forward.z, forward.x));
}

class BaseCharacterControllerTest : public physicstest::PhysicsTest {
protected:
    enum class Body { None, Dynamic, Kinematic };

    // The ground: a box on the Default layer, its top at y = 0.
    void Ground() { Box("Ground", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(100.0f, 1.0f, 100.0f)); }

    TestCharacter& Character(Body body, glm::vec3 at = glm::vec3(0.0f)) {
        GameObject& object = Object("Character", at);
        if (body != Body::None) {
            auto& capsule = *object.AddComponent<engine::CapsuleCollider>();
            capsule.radius = 0.3f;
            capsule.height = 1.0f;
            capsule.center = glm::vec3(0.0f, 0.55f, 0.0f);
            AddBody(object, body == Body::Kinematic).useGravity = false;
        }
        auto& character = *object.AddComponent<TestCharacter>();
        character.speed = 4.0f;
        character.acceleration = 20.0f;
        character.deceleration = 10.0f;
        object.SetActive(true);
        return character;
    }
};

TEST_F(BaseCharacterControllerTest, WithoutABodyItRunsOverTheGroundWithinItsRatesAndFallsOffItsEdge) {
    Ground();
    TestCharacter& character = Character(Body::None);
    character.input = glm::vec3(1.0f, 0.0f, 0.0f);
    // A frame's physics step comes before its update, where the input is read: the first frame's
    // step still has no direction. Four steps of 0.02 s at 20 units/s/s: 1.6 units/s.
    Step(5);
    EXPECT_NEAR(character.velocity().x, 1.6f, 1e-4f);
    EXPECT_TRUE(character.isGrounded());
    Step(45); // at the top speed since 0.2 s
    EXPECT_NEAR(character.velocity().x, 4.0f, 1e-4f);
    EXPECT_NEAR(character.transform().position().x, 0.2f * 2.0f + 0.78f * 4.0f, 0.05f);
    EXPECT_NEAR(character.transform().position().y, 0.0f, 1e-3f);
    // Let go, it slows at the deceleration: nine steps at 10 units/s/s take 1.8 units/s.
    character.input = glm::vec3(0.0f);
    Step(10);
    EXPECT_NEAR(character.velocity().x, 2.2f, 1e-4f);
    Step(20);
    EXPECT_NEAR(character.velocity().x, 0.0f, 1e-4f);
    // Beyond the ground's edge there is nothing under it: it falls.
    character.transform().SetPosition(glm::vec3(60.0f, 0.0f, 0.0f));
    Step(10);
    EXPECT_FALSE(character.isGrounded());
    EXPECT_LT(character.transform().position().y, -0.1f);
}

TEST_F(BaseCharacterControllerTest, ADynamicBodyGetsTheVelocityAndAKinematicOneIsLeftAlone) {
    Ground();
    TestCharacter& dynamic = Character(Body::Dynamic, glm::vec3(0.0f, 0.0f, 0.0f));
    TestCharacter& kinematic = Character(Body::Kinematic, glm::vec3(0.0f, 0.0f, 10.0f));
    dynamic.input = glm::vec3(0.0f, 0.0f, 1.0f);
    kinematic.input = glm::vec3(0.0f, 0.0f, 1.0f);
    Step(25);
    EXPECT_NEAR(dynamic.velocity().z, 4.0f, 1e-4f);
    EXPECT_NEAR(dynamic.gameObject().GetComponent<engine::Rigidbody>()->velocity().z, 4.0f, 1e-3f);
    EXPECT_GT(dynamic.transform().position().z, 1.0f);
    EXPECT_EQ(kinematic.velocity(), glm::vec3(0.0f));
    EXPECT_NEAR(kinematic.transform().position().z, 10.0f, 1e-5f);
}

TEST_F(BaseCharacterControllerTest, ItTurnsTowardItsDirectionAtItsRateAndPausedNeitherTurnsNorAnimates) {
    TestCharacter& character = Character(Body::None);
    character.angularSpeed = 90.0f;
    character.transform().SetRotation(engine::LookRotation(glm::vec3(1.0f, 0.0f, 0.0f)));
    // Longer directions count as length 1.
    character.input = glm::vec3(0.0f, 0.0f, 5.0f);
    Step(25); // 0.5 s at 90 degrees a second: half way round from +x to +z
    EXPECT_NEAR(glm::length(character.moveDirection()), 1.0f, 1e-5f);
    EXPECT_NEAR(DegreesFromX(character.transform()), 45.0f, 0.5f);
    int animations = character.animations;
    EXPECT_EQ(animations, 25);
    character.pause = true;
    Step(25);
    EXPECT_NEAR(DegreesFromX(character.transform()), 45.0f, 0.5f);
    EXPECT_EQ(character.animations, animations);
    EXPECT_EQ(character.inputs, 50); // input is still read while paused
    character.pause = false;
    Step(50);
    EXPECT_NEAR(DegreesFromX(character.transform()), 90.0f, 1e-3f);
}

} // namespace
