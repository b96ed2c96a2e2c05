#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using engine::GameObject;
using engine::Rigidbody;
using physicstest::ExpectNear;

class PhysicsRigidbodyTest : public physicstest::PhysicsTest {
protected:
    PhysicsRigidbodyTest() { Box("Ground", glm::vec3(0.0f), glm::vec3(20.0f, 1.0f, 20.0f)); }

    GameObject& Ball(std::string name, glm::vec3 position, bool kinematic = false) {
        GameObject& ball = Object(std::move(name), position);
        ball.AddComponent<engine::SphereCollider>()->radius = 0.5f;
        AddBody(ball, kinematic);
        ball.SetActive(true);
        return ball;
    }

    static Rigidbody& BodyOf(GameObject& object) { return *object.GetComponent<Rigidbody>(); }
    static glm::vec3 Position(GameObject& object) { return object.transform().position(); }
};

TEST_F(PhysicsRigidbodyTest, DynamicSphereFallsWithGravityAndComesToRestOnAStaticBox) {
    GameObject& ball = Ball("Ball", glm::vec3(0.0f, 3.0f, 0.0f));
    GameObject& balloon = Object("Balloon", glm::vec3(5.0f, 3.0f, 0.0f));
    balloon.AddComponent<engine::SphereCollider>();
    AddBody(balloon, false).useGravity = false;
    balloon.SetActive(true);
    EXPECT_EQ(world.gravity(), glm::vec3(0.0f, -9.81f, 0.0f));

    // Half a second of free fall, one semi-implicit step at a time: y = 3 - g dt^2 n (n + 1) / 2.
    Step(25);
    EXPECT_NEAR(Position(ball).y, 3.0f - 9.81f * 0.02f * 0.02f * 25.0f * 26.0f / 2.0f, 1e-3f);
    EXPECT_NEAR(BodyOf(ball).velocity().y, -9.81f * 0.5f, 1e-3f);

    Step(125);
    ExpectNear(Position(ball), glm::vec3(0.0f, 1.0f, 0.0f), 0.02f);
    EXPECT_LT(glm::length(BodyOf(ball).velocity()), 0.05f);
    ExpectNear(Position(balloon), glm::vec3(5.0f, 3.0f, 0.0f), 1e-5f);

    // Rays meet a dynamic body where it has come to rest.
    auto hit = world.Raycast(glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), &ball);
    EXPECT_NEAR(hit->point.y, 1.5f, 0.02f);
}

TEST_F(PhysicsRigidbodyTest, SolidCollidersOnChildrenFormTheBodysShape) {
    // The body's only solid is a box one unit below its origin; the trigger around it is no
    // part of the shape.
    GameObject& crate = Object("Crate", glm::vec3(0.0f, 4.0f, 0.0f));
    AddBody(crate, false);
    GameObject& bottom = Object("Bottom", glm::vec3(0.0f, 3.0f, 0.0f), &crate.transform());
    AddBox(bottom);
    bottom.SetActive(true);
    GameObject& aura = Object("Aura", glm::vec3(0.0f, 4.0f, 0.0f), &crate.transform());
    aura.AddComponent<engine::SphereCollider>()->radius = 3.0f;
    aura.GetComponent<engine::SphereCollider>()->isTrigger = true;
    aura.SetActive(true);
    crate.SetActive(true);

    Step(150);
    ExpectNear(Position(crate), glm::vec3(0.0f, 2.0f, 0.0f), 0.02f);
    ExpectNear(Position(bottom), glm::vec3(0.0f, 1.0f, 0.0f), 0.02f);
    EXPECT_GT(std::abs(glm::dot(crate.transform().rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f))), 0.9999f);
}

struct SwitchCase {
    std::string name;
    std::function<void(Rigidbody&)> makeDynamic;
};

TEST_F(PhysicsRigidbodyTest, ABodySwitchedToDynamicStartsAtRest) {
    const std::vector<SwitchCase> cases = {
        {"SetKinematic(false)", [](Rigidbody& body) { body.SetKinematic(false); }},
        {"isKinematic written", [](Rigidbody& body) { body.isKinematic = false; }},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& ball = Ball("Ball", glm::vec3(0.0f, 10.0f, 0.0f), true);
        // A kinematic body follows its transform, here fast along x, and gravity leaves it alone.
        for (int i = 1; i <= 5; ++i) {
            ball.transform().SetPosition(glm::vec3(static_cast<float>(i), 10.0f, 0.0f));
            Step();
        }
        ExpectNear(Position(ball), glm::vec3(5.0f, 10.0f, 0.0f), 1e-6f);

        c.makeDynamic(BodyOf(ball));
        Step();
        // Only one step of gravity: nothing of the kinematic motion carried over.
        ExpectNear(BodyOf(ball).velocity(), glm::vec3(0.0f, -9.81f * 0.02f, 0.0f), 1e-4f);
        ExpectNear(Position(ball), glm::vec3(5.0f, 10.0f - 9.81f * 0.02f * 0.02f, 0.0f), 1e-4f);

        // Falling, held, let go: it starts from rest again.
        Step(20);
        BodyOf(ball).SetKinematic(true);
        Step(5);
        glm::vec3 held = Position(ball);
        BodyOf(ball).SetKinematic(false);
        EXPECT_EQ(BodyOf(ball).velocity(), glm::vec3(0.0f));
        Step();
        ExpectNear(Position(ball), held - glm::vec3(0.0f, 9.81f * 0.02f * 0.02f, 0.0f), 1e-4f);
        scene.Destroy(ball);
        Step();
    }
}

TEST_F(PhysicsRigidbodyTest, RestingBodiesWakeWhenTheWorldAroundThemChanges) {
    GameObject& roof = Box("Roof", glm::vec3(10.0f, 3.0f, 0.0f), glm::vec3(4.0f, 1.0f, 4.0f));
    GameObject& onRoof = Ball("OnRoof", glm::vec3(10.0f, 4.0f, 0.0f));
    GameObject& crate = Object("Crate", glm::vec3(0.0f, 1.0f, 0.0f));
    AddBox(crate);
    AddBody(crate, false).freezeRotation = true;
    crate.SetActive(true);
    GameObject& pusher = Object("Pusher", glm::vec3(-3.0f, 1.0f, 0.0f));
    AddBox(pusher);
    AddBody(pusher, true);
    pusher.SetActive(true);
    GameObject& dropped = Ball("Dropped", glm::vec3(-8.0f, 1.0f, 0.0f));
    // Long enough for every body to fall asleep.
    Step(200);
    ASSERT_NEAR(Position(onRoof).y, 4.0f, 0.02f);

    // The support goes away: the ball on it falls.
    roof.GetComponent<engine::Collider>()->SetEnabled(false);
    Step(30);
    EXPECT_LT(Position(onRoof).y, 3.0f);

    // A kinematic body moved into a dynamic one pushes it.
    for (int i = 0; i < 80; ++i) {
        pusher.transform().SetPosition(glm::vec3(-3.0f + 0.05f * static_cast<float>(i), 1.0f, 0.0f));
        Step();
    }
    EXPECT_GT(Position(crate).x, 1.5f);

    // A dynamic body placed by code falls from where it was put.
    dropped.transform().SetPosition(glm::vec3(-8.0f, 6.0f, 0.0f));
    Step();
    EXPECT_LT(Position(dropped).y, 6.0f);
    EXPECT_GT(Position(dropped).y, 5.99f);
}

TEST_F(PhysicsRigidbodyTest, ForcesActThroughTheNextStepAndImpulsesAtOnce) {
    GameObject& balloon = Object("Balloon", glm::vec3(0.0f, 5.0f, 0.0f));
    balloon.AddComponent<engine::SphereCollider>();
    Rigidbody& body = AddBody(balloon, false);
    body.useGravity = false;
    body.mass = 2.0f;
    balloon.SetActive(true);
    Step();

    // Two forces before one step add up and act for that step only: dv = F / m * step.
    body.AddForce(glm::vec3(3.0f, 0.0f, 0.0f));
    body.AddForce(glm::vec3(1.0f, 0.0f, 0.0f), engine::ForceMode::Force);
    Step();
    EXPECT_NEAR(body.velocity().x, 4.0f / 2.0f * kStep, 1e-5f);
    Step();
    EXPECT_NEAR(body.velocity().x, 4.0f / 2.0f * kStep, 1e-5f);

    // An impulse changes the velocity by J / m; one added in a frame without a physics step
    // waits for the next step.
    body.AddForce(glm::vec3(0.0f, 6.0f, 0.0f), engine::ForceMode::Impulse);
    scene.RunFrame(kStep * 0.5f);
    EXPECT_NEAR(body.velocity().y, 0.0f, 1e-6f);
    scene.RunFrame(kStep * 0.5f);
    EXPECT_NEAR(body.velocity().y, 3.0f, 1e-5f);

    // A kinematic body is not pushed, and nothing is kept for when it turns dynamic.
    body.SetVelocity(glm::vec3(0.0f));
    body.SetKinematic(true);
    body.AddForce(glm::vec3(0.0f, 100.0f, 0.0f), engine::ForceMode::Impulse);
    Step();
    body.SetKinematic(false);
    Step();
    EXPECT_NEAR(glm::length(body.velocity()), 0.0f, 1e-6f);
}

TEST_F(PhysicsRigidbodyTest, AnImpulseWakesABodyAsleepOnTheGround) {
    GameObject& ball = Ball("Ball", glm::vec3(0.0f, 1.0f, 0.0f));
    // Long enough for the ball to fall asleep.
    Step(200);
    ASSERT_NEAR(Position(ball).y, 1.0f, 0.02f);
    BodyOf(ball).AddForce(glm::vec3(0.0f, 5.0f, 0.0f), engine::ForceMode::Impulse);
    Step(10);
    EXPECT_GT(Position(ball).y, 1.5f);
}

} // namespace
