#include <set>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "level/RoofSpots.h"

namespace game::testing {
namespace {

constexpr std::uint32_t kWalkable = 1u << engine::layers::kDefault;
// One landing spot on a 4 x 4 roof whose top is at y = 5, x and z from -2 to 2.
const glm::vec3 kLanding(0.0f, 5.05f, -1.0f);
constexpr float kWalk = 1.0f;

// A scene with a physics world and nothing in it but the roof, a box on the walkable layer.
class RoofSpotsTest : public ::testing::Test {
protected:
    RoofSpotsTest() {
        scene.AddSystem(world);
        engine::GameObject& roof = scene.CreateObject("Roof");
        roof.SetActive(false);
        roof.transform().SetPosition({0.0f, 4.9f, 0.0f});
        roof.AddComponent<engine::BoxCollider>()->size = {4.0f, 0.2f, 4.0f};
        roof.SetActive(true);
    }

    // The world outlives the scene's colliders.
    engine::PhysicsWorld world;
    engine::Scene scene;
    RoofSpots spots;
};

// Cells 0.6 apart around the spot, 0.3 in from the edges and 1 + 0.3 short of the far edge:
// x from -1.2 to 1.2 (5 columns), z from -1.6 to 0.2 (4 rows), the one on the landing spot
// being the landing spot's own cell.
TEST_F(RoofSpotsTest, MembersTakeEveryCellNearestFirstAndTheLandingSpotLast) {
    spots.Build(world, kWalkable, {kLanding}, kWalk);
    ASSERT_EQ(spots.cellCount(), 20u);
    std::set<std::int32_t> taken;
    float lastDistance = 0.0f;
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        auto spot = spots.Take(kLanding);
        ASSERT_TRUE(spot);
        EXPECT_TRUE(taken.insert(spot->cell).second) << "a cell taken twice before every cell was";
        glm::vec3 p = spot->position;
        EXPECT_FLOAT_EQ(p.y, kLanding.y);
        EXPECT_LE(std::abs(p.x), 2.0f - RoofSpots::kMargin);
        EXPECT_LE(p.z + kWalk, 2.0f) << "the roof walk leaves the roof";
        float distance = glm::distance(glm::vec2(p.x, p.z), glm::vec2(kLanding.x, kLanding.z));
        if (i < 19) {
            EXPECT_GE(distance, RoofSpots::kCell * 0.8f) << "the landing spot is kept free";
            EXPECT_GE(distance, lastDistance - RoofSpots::kCell * 0.4f) << "a farther cell came first";
            lastDistance = distance;
        } else {
            EXPECT_LT(distance, RoofSpots::kCell) << "the landing spot fills last";
        }
    }
    // A full roof takes the next members in between the first ones.
    auto twenty = spots.Take(kLanding);
    ASSERT_TRUE(twenty);
    EXPECT_TRUE(taken.count(twenty->cell));
}

TEST_F(RoofSpotsTest, ALeftCellIsTheNextOneTaken) {
    spots.Build(world, kWalkable, {kLanding}, kWalk);
    std::vector<RoofSpots::Spot> first;
    for (int i = 0; i < 5; ++i) {
        first.push_back(*spots.Take(kLanding));
    }
    spots.Release(first[2].cell);
    EXPECT_EQ(spots.Take(kLanding)->cell, first[2].cell);
}

// Without walkable roof around them the landing spots are the only places: members keep to them.
TEST_F(RoofSpotsTest, WithoutARoofAroundThemMembersKeepToTheLandingSpots) {
    struct Case {
        const char* name;
        std::vector<glm::vec3> landings;
        std::uint32_t mask;
    };
    const glm::vec3 upstairs = kLanding + glm::vec3(0.0f, 3.0f, 0.0f);
    const std::vector<Case> cases = {
        {"no landing spots", {}, kWalkable},
        {"the roof on a layer that is not walkable", {kLanding}, 1u << engine::layers::kPlayer},
        {"the landing spot a storey above the roof", {upstairs}, kWalkable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spots.Build(world, c.mask, c.landings, kWalk);
        EXPECT_TRUE(spots.built());
        ASSERT_EQ(spots.cellCount(), c.landings.size());
        for (int i = 0; i < 3 && !c.landings.empty(); ++i) {
            auto spot = spots.Take(c.landings[0]);
            ASSERT_TRUE(spot);
            EXPECT_LT(glm::distance(spot->position, c.landings[0]), RoofSpots::kCell);
        }
        if (c.landings.empty()) {
            EXPECT_FALSE(spots.Take(kLanding));
        }
    }
    spots.Clear();
    EXPECT_FALSE(spots.built());
}

} // namespace
} // namespace game::testing
