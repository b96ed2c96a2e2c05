#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using engine::GameObject;
using physicstest::ExpectNear;
namespace layers = engine::layers;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
const glm::vec3 kForward(0.0f, 0.0f, 1.0f);

class PhysicsRaycastTest : public physicstest::PhysicsTest {};

struct ReachCase {
    std::string name;
    float maxDistance;
    // Distance from the origin to the box's near face.
    float face;
    bool hits;
};

TEST_F(PhysicsRaycastTest, ReachesAsFarAsItsMaxDistance) {
    const std::vector<ReachCase> cases = {
        {"face inside the ray", 1.5f, 1.4f, true},
        {"face beyond the ray", 1.5f, 1.6f, false},
        {"face exactly at the end", 1.4f, 1.4f, true},
        {"infinite ray, far face", kInfinity, 800.0f, true},
    };
    const glm::vec3 origin(3.0f, 0.5f, -2.0f);
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& wall = Box("Wall", origin + kForward * (c.face + 0.5f), glm::vec3(1.0f));
        auto hit = world.Raycast(origin, kForward * 3.0f, c.maxDistance);
        ASSERT_EQ(hit.has_value(), c.hits);
        if (hit) {
            EXPECT_NEAR(hit->distance, c.face, 1e-3f);
            ExpectNear(hit->point, origin + kForward * c.face, 1e-3f);
            ExpectNear(hit->normal, -kForward, 2e-3f);
            EXPECT_EQ(hit->collider, wall.GetComponent<engine::Collider>());
        }
        scene.Destroy(wall);
        Step();
    }
}

struct MaskCase {
    std::string name;
    int layer;
    std::uint32_t mask;
    bool hits;
};

TEST_F(PhysicsRaycastTest, LayerMaskSelectsTheCollidersLayer) {
    const std::vector<MaskCase> cases = {
        {"player ray meets a player", layers::kPlayer, 1u << layers::kPlayer, true},
        {"ground ray passes a player", layers::kPlayer, 1u << layers::kDefault, false},
        {"player ray passes the ground", layers::kDefault, 1u << layers::kPlayer, false},
        {"default mask meets the climber face", layers::kClimber, layers::kDefaultRaycastMask, true},
        {"default mask passes Ignore Raycast", layers::kIgnoreRaycast, layers::kDefaultRaycastMask, false},
        {"explicit mask meets Ignore Raycast", layers::kIgnoreRaycast, 1u << layers::kIgnoreRaycast, true},
    };
    GameObject& box = Box("Box", glm::vec3(0.0f, 0.0f, 5.0f));
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The layer is read at the cast: a designer's or the game's change holds at once.
        box.SetLayer(c.layer);
        EXPECT_EQ(world.Raycast(glm::vec3(0.0f), kForward, 10.0f, c.mask).has_value(), c.hits);
    }
}

TEST_F(PhysicsRaycastTest, MeetsTheClosestSolidColliderAndSkipsTriggers) {
    Box("Volume", glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(1.0f), true);
    Box("Far", glm::vec3(0.0f, 0.0f, 8.5f));
    GameObject& near = Box("Near", glm::vec3(0.0f, 0.0f, 4.5f));

    auto hit = world.Raycast(glm::vec3(0.0f), kForward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), &near);
    EXPECT_NEAR(hit->distance, 4.0f, 1e-3f);

    std::vector<engine::RaycastHit> all = world.RaycastAll(glm::vec3(0.0f), kForward);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->gameObject().name(), "Near");
    EXPECT_EQ(all[1].collider->gameObject().name(), "Far");
    EXPECT_NEAR(all[1].distance, 8.0f, 1e-3f);

    // Only the trigger lies within 3 units.
    EXPECT_FALSE(world.Raycast(glm::vec3(0.0f), kForward, 3.0f));
    EXPECT_FALSE(world.Raycast(glm::vec3(0.0f), glm::vec3(0.0f), 10.0f));
}

TEST_F(PhysicsRaycastTest, ShapeFollowsCenterScaleAndMoves) {
    // A unit box with center (0, 0, 1) under a parent at z 2 scaled 2: the offset and the size
    // double, so the box spans z 3..5 and a ray from the origin meets it at 3.
    GameObject& parent = Object("Parent", glm::vec3(0.0f, 0.0f, 2.0f));
    parent.transform().SetLocalScale(glm::vec3(2.0f));
    GameObject& child = Object("Child", glm::vec3(0.0f, 0.0f, 2.0f), &parent.transform());
    child.SetActive(true);
    AddBox(child).center = glm::vec3(0.0f, 0.0f, 1.0f);
    parent.SetActive(true);
    auto distance = [&] {
        auto hit = world.Raycast(glm::vec3(0.0f), kForward);
        return hit ? hit->distance : -1.0f;
    };
    EXPECT_NEAR(distance(), 3.0f, 1e-3f);
    EXPECT_NEAR(child.GetComponent<engine::Collider>()->bounds().min().z, 3.0f, 1e-4f);

    // A moved object is met where it is after the next step (or SyncTransforms).
    parent.transform().SetPosition(glm::vec3(0.0f, 0.0f, 6.0f));
    world.SyncTransforms();
    EXPECT_NEAR(distance(), 7.0f, 1e-3f);
    parent.transform().SetLocalScale(glm::vec3(1.0f));
    Step();
    EXPECT_NEAR(distance(), 6.5f, 1e-3f);

    // A ray that starts inside a shape does not meet it.
    EXPECT_FALSE(world.Raycast(glm::vec3(0.0f, 0.0f, 7.0f), kForward));
    // Disabled, or being destroyed: gone for rays at once.
    child.GetComponent<engine::Collider>()->SetEnabled(false);
    EXPECT_EQ(distance(), -1.0f);
    child.GetComponent<engine::Collider>()->SetEnabled(true);
    EXPECT_NEAR(distance(), 6.5f, 1e-3f);
    scene.Destroy(parent);
    EXPECT_EQ(distance(), -1.0f);
}

} // namespace
