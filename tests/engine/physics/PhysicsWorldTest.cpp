/*
 * Runs a physics world inside a scene and checks what reaches the components: fields read from
 * scene data, trigger moments, resting positions and the state left when a world or a scene goes
 * away. Most tests use the shared fixture, where one Step is one frame of one physics step and
 * Take hands over the recorded moments and empties the log. The last test owns its scene and world
 * itself, because it needs to destroy them in the opposite order.
 */
#include "engine/physics/PhysicsWorld.h"

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Layers.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/PhysicsComponents.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using engine::GameObject;
using physicstest::ExpectNear;
using physicstest::Log;
namespace layers = engine::layers;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class PhysicsWorldTest : public physicstest::PhysicsTest {};

TEST_F(PhysicsWorldTest, SceneDataSetsThePhysicsFieldsWithTheirDefaults) {
    engine::ComponentRegistry registry;
    engine::RegisterPhysicsComponents(registry);
    // Gate and Member set fields away from their defaults, while Plain names its components
    // without any fields, so the values read from it are the defaults.
    const char* text = R"({"objects": [
        {"name": "Gate", "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 1], "center": [0, 1, 0]}]},
        {"name": "Member", "layer": "Player", "components": [
            {"type": "Rigidbody", "isKinematic": true, "mass": 2, "useGravity": false,
             "freezeRotation": true, "drag": 0.5},
            {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8}]},
        {"name": "Plain", "position": [0, 5, 0], "components": [
            {"type": "BoxCollider"}, {"type": "SphereCollider"}, {"type": "CapsuleCollider"},
            {"type": "Rigidbody"}]}
    ]})";
    engine::SceneLoader(registry).BuildScene(scene, engine::Resources::ParseJson(text, "Scene/Physics.json"),
                                             "Scene/Physics.json");

    auto* gate = scene.Find("Gate")->GetComponent<engine::BoxCollider>();
    EXPECT_TRUE(gate->isTrigger);
    EXPECT_EQ(gate->size, glm::vec3(4.0f, 2.0f, 1.0f));
    EXPECT_EQ(gate->center, glm::vec3(0.0f, 1.0f, 0.0f));
    GameObject& member = *scene.Find("Member");
    auto* memberBody = member.GetComponent<engine::Rigidbody>();
    EXPECT_TRUE(memberBody->isKinematic);
    EXPECT_EQ(memberBody->mass, 2.0f);
    EXPECT_FALSE(memberBody->useGravity);
    EXPECT_TRUE(memberBody->freezeRotation);
    EXPECT_EQ(memberBody->drag, 0.5f);
    EXPECT_EQ(member.GetComponent<engine::CapsuleCollider>()->radius, 0.3f);
    EXPECT_EQ(member.GetComponent<engine::CapsuleCollider>()->height, 1.8f);

    GameObject& plain = *scene.Find("Plain");
    EXPECT_EQ(plain.GetComponent<engine::BoxCollider>()->size, glm::vec3(1.0f));
    EXPECT_FALSE(plain.GetComponent<engine::BoxCollider>()->isTrigger);
    EXPECT_EQ(plain.GetComponent<engine::BoxCollider>()->center, glm::vec3(0.0f));
    EXPECT_EQ(plain.GetComponent<engine::SphereCollider>()->radius, 0.5f);
    EXPECT_EQ(plain.GetComponent<engine::CapsuleCollider>()->radius, 0.5f);
    EXPECT_EQ(plain.GetComponent<engine::CapsuleCollider>()->height, 2.0f);
    const engine::Rigidbody& body = *plain.GetComponent<engine::Rigidbody>();
    EXPECT_EQ(body.mass, 1.0f);
    EXPECT_FALSE(body.isKinematic);
    EXPECT_TRUE(body.useGravity);
    EXPECT_FALSE(body.freezeRotation);
    EXPECT_EQ(body.drag, 0.0f);

    // Five colliders are Gate's box, Member's capsule and the three on Plain; the two bodies
    // belong to Member and Plain.
    EXPECT_EQ(world.colliderCount(), 5u);
    EXPECT_EQ(world.bodyCount(), 2u);
    Step();
    // Plain's body is not kinematic and uses gravity, so a single step must already lower it from
    // y = 5.
    EXPECT_LT(plain.transform().position().y, 5.0f);
}

TEST_F(PhysicsWorldTest, SceneLoadForgetsTheOldSceneWithoutExits) {
    // The builder runs for each load, so the reload below makes a new Gate and Mover under the
    // same names. Both sit at the origin and overlap from their first step.
    scene.SetSceneBuilder([this](engine::Scene&, std::string_view) {
        Record(Box("Gate", glm::vec3(0.0f), glm::vec3(2.0f), true));
        GameObject& mover = Object("Mover", glm::vec3(0.0f));
        AddBox(mover, glm::vec3(0.5f));
        AddBody(mover, true);
        Record(mover);
        mover.SetActive(true);
    });
    const Log entered = {"Gate.enter(Mover)", "Mover.enter(Gate)"};
    scene.LoadScene("Level");
    scene.FlushSceneLoad();
    Step();
    EXPECT_EQ(Take(), entered);

    // The reload destroys both while they overlap: no exit, and the new pair enters anew.
    scene.LoadScene("Level");
    // There is no flush this time: the reload is left to the frame itself, and the enters are
    // expected only from the step after it.
    Step();
    EXPECT_EQ(Take(), Log{});
    // If the old pair were still registered, these would read 4 colliders and 2 bodies.
    EXPECT_EQ(world.colliderCount(), 2u);
    EXPECT_EQ(world.bodyCount(), 1u);
    Step();
    EXPECT_EQ(Take(), entered);
}

TEST_F(PhysicsWorldTest, IgnoredLayersNeitherTouchNorRaiseTriggerMoments) {
    // A leader falls from inside a crowd-layer volume onto a crowd-layer body; the ground is
    // far below.
    Box("Ground", glm::vec3(0.0f, -5.0f, 0.0f), glm::vec3(20.0f, 1.0f, 20.0f));
    GameObject& crowd = Object("Crowd", glm::vec3(0.0f));
    AddBox(crowd, glm::vec3(4.0f, 1.0f, 4.0f));
    AddBody(crowd, true);
    crowd.SetLayer(layers::kPlayer);
    crowd.SetActive(true);

    // Ground and Crowd stay for both rounds, while Zone and Leader are made anew, so the layer
    // setting is what differs between the rounds.
    for (bool ignored : {true, false}) {
        SCOPED_TRACE(ignored ? "ignored" : "met");
        world.IgnoreLayerCollision(layers::kPlayer, layers::kLeader, ignored);
        // Asked with the layers swapped, since the setting belongs to the pair and not to an
        // order.
        EXPECT_EQ(world.GetIgnoreLayerCollision(layers::kLeader, layers::kPlayer), ignored);
        GameObject& zone = Box("Zone", glm::vec3(0.0f, 3.0f, 0.0f), glm::vec3(1.0f), true);
        // Box returns an object that is already active, so its layer changes on a live collider;
        // this happens before the next step, so no step sees the old layer.
        zone.SetLayer(layers::kPlayer);
        Record(zone);
        GameObject& leader = Object("Leader", glm::vec3(0.0f, 3.0f, 0.0f));
        leader.SetLayer(layers::kLeader);
        leader.AddComponent<engine::SphereCollider>();
        AddBody(leader, false);
        Record(leader);
        leader.SetActive(true);

        Step(150);
        // The leader is a sphere of radius 0.5. Ignoring the crowd, it lands on the ground, whose
        // top is at -5 + 0.5 = -4.5, and rests at -4. Otherwise it lands on the crowd body, whose
        // top is at 0.5, and rests at 1.
        ExpectNear(leader.transform().position(), glm::vec3(0.0f, ignored ? -4.0f : 1.0f, 0.0f), 0.02f);
        // The leader starts inside the zone, so the enter needs no movement. The zone reaches down
        // to y = 2.5 and the resting leader up to 1.5, so the exit has come by then as well.
        EXPECT_EQ(Take(), ignored ? Log{}
                                  : (Log{"Zone.enter(Leader)", "Leader.enter(Zone)", "Zone.exit(Leader)",
                                         "Leader.exit(Zone)"}));
        scene.Destroy(zone);
        scene.Destroy(leader);
        // Lets the destruction go through before the next round creates objects with the same
        // names.
        Step();
    }
}

TEST(PhysicsWorldLifetimeTest, AWorldDestroyedBeforeItsSceneLeavesIt) {
    engine::Scene scene;
    // Held by pointer so that it can be destroyed while the scene lives on; in the fixture the
    // world is declared before the scene and so outlives it.
    auto world = std::make_unique<engine::PhysicsWorld>();
    scene.AddSystem(*world);
    GameObject& ball = scene.CreateObject("Ball");
    ball.AddComponent<engine::SphereCollider>();
    auto* body = ball.AddComponent<engine::Rigidbody>();
    scene.RunFrame(0.02f);
    EXPECT_LT(ball.transform().position().y, 0.0f);

    world.reset();
    // The scene must no longer find the world, or the next frame would run a destroyed system.
    EXPECT_EQ(scene.GetSystem<engine::PhysicsWorld>(), nullptr);
    // The components outlive the world: they answer without it, and disabling or destroying
    // them later touches nothing that is gone.
    glm::vec3 stopped = ball.transform().position();
    body->SetVelocity(glm::vec3(1.0f, 0.0f, 0.0f));
    // With no world to ask, the body has to give back the velocity it was just set to.
    EXPECT_EQ(body->velocity(), glm::vec3(1.0f, 0.0f, 0.0f));
    scene.RunFrame(0.02f);
    // The body has a velocity of 1 along x, but with no world to step it the position stays
    // exactly the same.
    EXPECT_EQ(ball.transform().position(), stopped);
    ball.GetComponent<engine::SphereCollider>()->SetEnabled(false);
    scene.Destroy(ball);
    // Runs a frame after the destruction, so that the collider and body are taken down with no
    // world left to leave.
    scene.RunFrame(0.02f);
}

} // namespace
