/*
 * Checks how a finger drag steers the lead character and how it starts a climb. Each case runs in
 * a harness of its own, so nothing is left over from the case before. The climb tests put a
 * building ahead, run frames so that the character notices it, and only then drag upward.
 */
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "level/ClimbBuildingScript.h"
#include "tests/level/LevelHarness.h"

namespace game::testing {
namespace {

TEST(SteeringTest, DragGivesTheMoveDirection) {
    struct Case {
        glm::vec2 drag;
        glm::vec3 direction;
    };
    // Screen x becomes world x and screen y becomes world z. Long drags are cut to length 1: (3,
    // 4) has length 5 and gives (0.6, 0.8). The drag (0.05, 0.05) is shorter than 1 and stays as
    // it is.
    for (Case c : {Case{{3, 4}, {0.6f, 0, 0.8f}}, Case{{0.05f, 0.05f}, {0.05f, 0, 0.05f}},
                   Case{{-30, 0}, {-1, 0, 0}}, Case{{0, -200}, {0, 0, -1}}}) {
        SCOPED_TRACE(c.drag.x + c.drag.y);
        LevelHarness level;
        level.Frames(2);
        level.Drag({270, 300}, c.drag, 0.0f);
        glm::vec3 d = level.character().moveDirection();
        EXPECT_NEAR(d.x, c.direction.x, 1e-4f);
        EXPECT_NEAR(d.z, c.direction.z, 1e-4f);
        EXPECT_EQ(d.y, 0.0f);
        level.Lift();
        EXPECT_EQ(level.character().moveDirection(), glm::vec3(0.0f));
    }
}

// A building whose climbable face stands `distance` in front of the lead character.
void BuildingAhead(LevelHarness& level, float distance) {
    engine::Scene& scene = level.scene();
    glm::vec3 feet = level.player().transform().position();
    engine::GameObject& building = scene.CreateObject("Building");
    auto* climb = building.AddComponent<ClimbBuildingScript>();
    engine::GameObject& start = scene.CreateObject("Start", &building.transform());
    start.transform().SetPosition(feet + glm::vec3(0, 0, distance - 0.5f));
    climb->startPoint = &start;
    engine::GameObject& face = scene.CreateObject("Face", &building.transform());
    face.SetLayer(engine::layers::kClimber);
    // The box is centred half a unit beyond `distance`, so with a depth of 1 its near side lies
    // exactly at `distance`.
    face.transform().SetPosition(feet + glm::vec3(0, 0.5f, distance + 0.5f));
    face.AddComponent<engine::BoxCollider>();
}

TEST(SteeringTest, TheBuildingRayIsOnePointFiveLong) {
    for (auto [distance, found] : {std::pair{1.4f, true}, std::pair{1.6f, false}}) {
        SCOPED_TRACE(distance);
        LevelHarness level;
        level.Frames(2);
        BuildingAhead(level, distance);
        level.Frames(2);
        EXPECT_EQ(level.character().isInClimberPosition, found);
    }
}

TEST(SteeringTest, AnUpwardDragOfMoreThanTenPixelsStartsTheClimb) {
    // The limit itself is not enough: 10.0 pixels does not start the climb, 10.5 does.
    for (auto [pixels, climbs] : {std::pair{10.0f, false}, std::pair{10.5f, true}}) {
        SCOPED_TRACE(pixels);
        LevelHarness level;
        level.Frames(2);
        BuildingAhead(level, 1.0f);
        level.Frames(2);
        ASSERT_TRUE(level.character().isInClimberPosition);
        level.Drag({270, 300}, {0, pixels}, 0.0f);
        EXPECT_EQ(level.character().isClimbing, climbs);
        // The body's kinematic flag goes with the climb and stays off when the drag is too short.
        EXPECT_EQ(level.player().gameObject().GetComponent<engine::Rigidbody>()->isKinematic, climbs);
    }
}

TEST(SteeringTest, InClimbModeASidewaysDragDoesNothingAndLiftingKeepsTheClimb) {
    LevelHarness level;
    level.Frames(2);
    BuildingAhead(level, 1.0f);
    level.Frames(2);
    level.Drag({270, 300}, {0, 20}, 0.0f);
    ASSERT_TRUE(level.character().isClimbing);
    level.lines.clear();
    // The finger goes from (270, 320) to (300, 300), so the upward part of the offset is back at 0
    // while the climb goes on.
    level.input().FingerMove(0, {300, 300}); // offset (30, 0) from the down point
    level.Frames(1);
    EXPECT_EQ(level.character().climberDelta, 0.0f);
    EXPECT_EQ(level.character().moveDirection(), glm::vec3(0.0f));
    level.Lift();
    EXPECT_TRUE(level.character().isClimbing);
    EXPECT_EQ(level.character().moveDirection(), glm::vec3(0.0f));
}

} // namespace
} // namespace game::testing
