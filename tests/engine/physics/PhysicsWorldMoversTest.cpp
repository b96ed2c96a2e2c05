#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "tests/engine/physics/PhysicsFixture.h"

// Kinematic bodies' solid colliders (a running crowd) are kept out of Bullet's broadphase while
// no dynamic body meets their layer; rays, trigger volumes and dynamic bodies must meet them all
// the same.

namespace {

using engine::GameObject;
using physicstest::ExpectNear;
using physicstest::Log;
namespace layers = engine::layers;

const glm::vec3 kForward(0.0f, 0.0f, 1.0f);
constexpr std::uint32_t kPlayerMask = 1u << layers::kPlayer;
constexpr std::uint32_t kGroundMask = 1u << layers::kDefault;

class PhysicsMoversTest : public physicstest::PhysicsTest {
protected:
    // A crowd member as the game makes them: a kinematic body and a capsule 1.8 tall, on the
    // Player layer.
    GameObject& Member(std::string name, glm::vec3 position, bool record = false) {
        GameObject& member = Object(std::move(name), position);
        member.SetLayer(layers::kPlayer);
        AddBody(member, true);
        auto* capsule = member.AddComponent<engine::CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.8f;
        capsule->center = glm::vec3(0.0f, 0.9f, 0.0f);
        if (record) {
            Record(member);
        }
        member.SetActive(true);
        return member;
    }

    static void MoveBy(GameObject& object, glm::vec3 delta) {
        object.transform().SetPosition(object.transform().position() + delta);
    }

    std::string FirstHit(glm::vec3 origin, glm::vec3 direction, std::uint32_t mask,
                         float* distance = nullptr) {
        auto hit = world.Raycast(origin, direction, 50.0f, mask);
        if (distance) {
            *distance = hit ? hit->distance : -1.0f;
        }
        return hit ? hit->collider->gameObject().name() : "";
    }
};

TEST_F(PhysicsMoversTest, RaysMeetMovingMembersOnlyWhenTheirMaskNamesTheMembersLayer) {
    GameObject& wall = Box("Wall", glm::vec3(0.0f, 1.0f, 12.0f), glm::vec3(10.0f, 2.0f, 1.0f));
    GameObject& near = Member("Near", glm::vec3(0.0f, 0.0f, 4.0f));
    GameObject& far = Member("Far", glm::vec3(0.0f, 0.0f, 7.0f));
    const glm::vec3 eye(0.0f, 1.0f, 0.0f);
    for (int step = 0; step < 30; ++step) {
        SCOPED_TRACE(step);
        // The crowd runs sideways across the ray, one member a step ahead of the other.
        float x = -1.45f + 0.1f * static_cast<float>(step);
        near.transform().SetPosition(glm::vec3(x, 0.0f, 4.0f));
        far.transform().SetPosition(glm::vec3(x + 0.6f, 0.0f, 7.0f));
        Step();
        bool nearOnRay = std::abs(x) < 0.3f;
        bool farOnRay = std::abs(x + 0.6f) < 0.3f;
        float distance = 0.0f;
        std::string expected = nearOnRay ? "Near" : farOnRay ? "Far" : "";
        EXPECT_EQ(FirstHit(eye, kForward, kPlayerMask, &distance), expected);
        if (!expected.empty()) {
            // The capsule's face along the ray, within the shape's margin.
            float z = nearOnRay ? 4.0f : 7.0f;
            float offset = nearOnRay ? x : x + 0.6f;
            EXPECT_NEAR(distance, z - std::sqrt(0.09f - offset * offset), 5e-3f);
        }
        // A ground ray passes the members; the default mask meets whichever is closest.
        EXPECT_EQ(FirstHit(eye, kForward, kGroundMask), "Wall");
        EXPECT_EQ(FirstHit(eye, kForward, layers::kDefaultRaycastMask), expected.empty() ? "Wall" : expected);
        std::vector<engine::RaycastHit> all =
            world.RaycastAll(eye, kForward, 50.0f, layers::kDefaultRaycastMask);
        ASSERT_EQ(all.size(), 1u + (nearOnRay ? 1u : 0u) + (farOnRay ? 1u : 0u));
        EXPECT_EQ(all.back().collider->gameObject().name(), "Wall");
    }

    // A member that joins between steps is met at once, one that leaves is not, and a ray
    // straight down over a member meets it from above.
    GameObject& joined = Member("Joined", glm::vec3(0.0f, 0.0f, 2.0f));
    EXPECT_EQ(FirstHit(eye, kForward, kPlayerMask), "Joined");
    EXPECT_EQ(world.RaycastAll(eye, kForward, 50.0f, kPlayerMask).size(), 1u);
    float distance = 0.0f;
    EXPECT_EQ(FirstHit(glm::vec3(0.0f, 5.0f, 2.0f), glm::vec3(0.0f, -1.0f, 0.0f), kPlayerMask, &distance),
              "Joined");
    EXPECT_NEAR(distance, 5.0f - 1.8f, 2e-3f);
    joined.GetComponent<engine::Collider>()->SetEnabled(false);
    EXPECT_EQ(FirstHit(eye, kForward, kPlayerMask), "");
    scene.Destroy(wall);
}

TEST_F(PhysicsMoversTest, VolumesOverMovingMembersRaiseTheirMomentsInTheUsualOrder) {
    // Older than the gate, then the gate, a bystander (a kinematic body with a trigger) and two
    // younger members: each pair's moments go first to the collider that has been in the world
    // longer, and pairs come in the order of their older, then younger collider.
    GameObject& first = Member("First", glm::vec3(-6.0f, 0.0f, 0.0f), true);
    GameObject& gate = Box("Gate", glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(4.0f, 2.0f, 1.0f), true);
    Record(gate);
    GameObject& bystander = Object("Bystander", glm::vec3(0.0f, 1.0f, 0.0f));
    AddBox(bystander, glm::vec3(1.0f, 2.0f, 1.0f), true);
    AddBody(bystander, true);
    Record(bystander);
    bystander.SetActive(true);
    GameObject& second = Member("Second", glm::vec3(-6.0f, 0.0f, 0.0f), true);
    GameObject& third = Member("Third", glm::vec3(-6.0f, 0.0f, 0.0f), true);
    Step(2);
    EXPECT_EQ(Take(), (Log{"Gate.enter(Bystander)", "Bystander.enter(Gate)"}));

    // The three run into the gate together and onto the bystander, step by step.
    for (GameObject* member : {&first, &second, &third}) {
        member->transform().SetPosition(glm::vec3(-1.0f, 0.0f, 0.0f));
    }
    Step();
    EXPECT_EQ(Take(), (Log{"First.enter(Gate)", "Gate.enter(First)", "Gate.enter(Second)",
                           "Second.enter(Gate)", "Gate.enter(Third)", "Third.enter(Gate)"}));
    for (GameObject* member : {&first, &second, &third}) {
        MoveBy(*member, glm::vec3(0.5f, 0.0f, 0.0f));
    }
    Step();
    EXPECT_EQ(Take(), (Log{"First.enter(Bystander)", "Bystander.enter(First)", "Bystander.enter(Second)",
                           "Second.enter(Bystander)", "Bystander.enter(Third)", "Third.enter(Bystander)"}));
    // Running on within both volumes raises nothing.
    for (int i = 0; i < 5; ++i) {
        for (GameObject* member : {&first, &second, &third}) {
            MoveBy(*member, glm::vec3(0.02f, 0.0f, 0.0f));
        }
        Step();
    }
    EXPECT_EQ(Take(), Log{});

    // Second leaves sideways, then the bystander walks off, then the others run out.
    MoveBy(second, glm::vec3(0.0f, 0.0f, 3.0f));
    Step();
    EXPECT_EQ(Take(), (Log{"Gate.exit(Second)", "Second.exit(Gate)", "Bystander.exit(Second)",
                           "Second.exit(Bystander)"}));
    MoveBy(bystander, glm::vec3(0.0f, 0.0f, -3.0f));
    Step();
    EXPECT_EQ(Take(), (Log{"First.exit(Bystander)", "Bystander.exit(First)", "Gate.exit(Bystander)",
                           "Bystander.exit(Gate)", "Bystander.exit(Third)", "Third.exit(Bystander)"}));
    for (GameObject* member : {&first, &third}) {
        member->transform().SetPosition(glm::vec3(6.0f, 0.0f, 0.0f));
    }
    Step();
    EXPECT_EQ(Take(), (Log{"First.exit(Gate)", "Gate.exit(First)", "Gate.exit(Third)", "Third.exit(Gate)"}));

    // A member that joins inside the gate enters at the next step; one that leaves the world
    // inside it raises no exit.
    GameObject& late = Member("Late", glm::vec3(0.0f), true);
    EXPECT_EQ(Take(), Log{});
    Step();
    EXPECT_EQ(Take(), (Log{"Gate.enter(Late)", "Late.enter(Gate)"}));
    late.SetActive(false);
    Step();
    EXPECT_EQ(Take(), Log{});
}

TEST_F(PhysicsMoversTest, DynamicBodiesOnALayerThatMeetsTheMembersCollideWithThem) {
    world.IgnoreLayerCollision(layers::kLeader, layers::kPlayer);
    Box("Ground", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(40.0f, 1.0f, 40.0f));
    // A kinematic platform on the members' layer, and the lead character's body, which does not
    // meet it: the crowd is out of Bullet.
    GameObject& platform = Object("Platform", glm::vec3(0.0f, 2.0f, 0.0f));
    platform.SetLayer(layers::kPlayer);
    AddBox(platform, glm::vec3(4.0f, 0.5f, 4.0f));
    AddBody(platform, true);
    platform.SetActive(true);
    auto dropBall = [&](std::string name, int layer, glm::vec3 position) -> GameObject& {
        GameObject& ball = Object(std::move(name), position);
        ball.SetLayer(layer);
        ball.AddComponent<engine::SphereCollider>()->radius = 0.5f;
        AddBody(ball, false);
        ball.SetActive(true);
        return ball;
    };
    GameObject& leader = dropBall("Leader", layers::kLeader, glm::vec3(0.0f, 4.0f, 0.0f));
    Step(100);
    ExpectNear(leader.transform().position(), glm::vec3(0.0f, 0.5f, 0.0f), 0.02f);

    // A ball on the members' layer dropped onto the platform rests on it.
    GameObject& climber = dropBall("Climber", layers::kPlayer, glm::vec3(1.0f, 4.0f, 0.0f));
    Step(100);
    ExpectNear(climber.transform().position(), glm::vec3(1.0f, 2.75f, 0.0f), 0.03f);
    // A kinematic pusher of the members' layer moved into the ball shoves it.
    GameObject& pusher = Member("Pusher", glm::vec3(-2.0f, 2.25f, 0.0f));
    for (int i = 0; i < 60; ++i) {
        MoveBy(pusher, glm::vec3(0.05f, 0.0f, 0.0f));
        Step();
    }
    EXPECT_GT(climber.transform().position().x, 1.5f);

    // The pusher switched to dynamic falls off onto the ground; back to kinematic, it is met by
    // rays and volumes and pushes again.
    auto& pusherBody = *pusher.GetComponent<engine::Rigidbody>();
    pusherBody.freezeRotation = true;
    pusherBody.SetKinematic(false);
    MoveBy(pusher, glm::vec3(0.0f, 0.0f, 6.0f));
    Step(100);
    EXPECT_LT(pusher.transform().position().y, 0.1f);
    pusherBody.SetKinematic(true);
    Step();
    glm::vec3 at = pusher.transform().position();
    EXPECT_EQ(FirstHit(at + glm::vec3(0.0f, 1.0f, -5.0f), kForward, kPlayerMask), "Pusher");
    GameObject& crate = dropBall("Crate", layers::kPlayer, at + glm::vec3(2.0f, 0.0f, 0.0f));
    Step(20);
    for (int i = 0; i < 40; ++i) {
        MoveBy(pusher, glm::vec3(0.05f, 0.0f, 0.0f));
        Step();
    }
    EXPECT_GT(crate.transform().position().x, at.x + 2.5f);

    // With no dynamic body on the members' layer left, the crowd leaves Bullet again and the
    // platform still holds nothing of the leader's.
    scene.Destroy(climber);
    scene.Destroy(crate);
    Step();
    leader.transform().SetPosition(glm::vec3(0.0f, 4.0f, 0.0f));
    Step(100);
    ExpectNear(leader.transform().position(), glm::vec3(0.0f, 0.5f, 0.0f), 0.02f);
    EXPECT_EQ(FirstHit(glm::vec3(0.0f, 6.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), kPlayerMask), "Platform");
}

TEST_F(PhysicsMoversTest, LayerPairsChangedWhileRunningHoldAtTheNextStep) {
    Box("Ground", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(40.0f, 1.0f, 40.0f));
    GameObject& platform = Member("Platform", glm::vec3(0.0f, 2.0f, 0.0f));
    platform.GetComponent<engine::CapsuleCollider>()->SetEnabled(false);
    AddBox(platform, glm::vec3(4.0f, 0.5f, 4.0f));
    GameObject& zone = Box("Zone", glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(6.0f, 2.0f, 6.0f), true);
    Record(zone);
    Step();
    EXPECT_EQ(Take(), (Log{"Zone.enter(Platform)"}));
    GameObject& leader = Object("Leader", glm::vec3(0.0f, 4.0f, 0.0f));
    leader.SetLayer(layers::kLeader);
    leader.AddComponent<engine::SphereCollider>()->radius = 0.5f;
    AddBody(leader, false);
    leader.SetActive(true);
    Step(100);
    Take();
    ExpectNear(leader.transform().position(), glm::vec3(0.0f, 2.75f, 0.0f), 0.03f);

    // Ignored now: the leader drops through onto the ground; the zone, on the default layer,
    // still holds the platform.
    world.IgnoreLayerCollision(layers::kLeader, layers::kPlayer);
    Step(100);
    ExpectNear(leader.transform().position(), glm::vec3(0.0f, 0.5f, 0.0f), 0.03f);
    EXPECT_EQ(Take(), (Log{"Zone.exit(Leader)"}));

    // The zone stops meeting the members' layer while the platform is inside it: it leaves,
    // and comes back when the pair meets again.
    world.IgnoreLayerCollision(layers::kDefault, layers::kPlayer);
    Step();
    EXPECT_EQ(Take(), (Log{"Zone.exit(Platform)"}));
    Step(2);
    EXPECT_EQ(Take(), Log{});
    world.IgnoreLayerCollision(layers::kDefault, layers::kPlayer, false);
    Step();
    EXPECT_EQ(Take(), (Log{"Zone.enter(Platform)"}));

    // Met again: a leader put above the platform lands on it.
    world.IgnoreLayerCollision(layers::kLeader, layers::kPlayer, false);
    leader.transform().SetPosition(glm::vec3(0.0f, 4.0f, 0.0f));
    Step(100);
    ExpectNear(leader.transform().position(), glm::vec3(0.0f, 2.75f, 0.0f), 0.03f);
}

} // namespace
