/*
 * Checks that A steers a navigation agent in two ways: towards the floor point under the pointer
 * while "Fire2" is held, and directly by the movement axes. The fixture builds a floor, a camera
 * and an agent object, and the tests feed input and step frames. Input is set before a frame and
 * its effect is read after it.
 */
#include "samples/A.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "tests/samples/SampleFixture.h"

namespace game {
namespace {

using samplestest::FlatDistance;
using samplestest::SampleWorld;

// A floor seen from straight above by the main camera, and A with its agent on it.
class ATest : public ::testing::Test {
protected:
    // The floor box is 1 high and centred at -0.5, so its top lies at y = 0, the height that
    // Under() relies on. The navigation mesh is built once the floor exists and before the agent
    // is placed.
    ATest() {
        world.Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        world.BuildMesh();
        engine::GameObject& eye = world.scene.CreateObject("Main Camera");
        eye.SetTag("MainCamera");
        eye.transform().SetPosition({0, 20, 0});
        eye.transform().SetEulerAngles({90, 0, 0});
        camera = eye.AddComponent<engine::Camera>();

        engine::GameObject& object = world.AgentObject("A", {-5, 0, -5});
        mover = object.AddComponent<A>();
        // The agent is handed over before the SetActive call and the first frame below, so A has
        // it when that frame runs.
        mover->agent = object.GetComponent<engine::NavMeshAgent>();
        object.SetActive(true);
        world.Frame();
    }

    // Where the floor is under a screen point.
    glm::vec3 Under(glm::vec2 screen) {
        engine::Ray ray = camera->ScreenPointToRay(screen);
        // Solves for the distance at which the ray meets y = 0. From a height of 20, a ray
        // straight down (direction y = -1) gives 20. The ray must point downwards, or the division
        // yields no point ahead of the camera.
        return ray.GetPoint((ray.origin.y - 0.0f) / -ray.direction.y);
    }

    engine::NavMeshAgent& agent() { return *mover->agent.Get(); }

    SampleWorld world;
    engine::Camera* camera = nullptr;
    A* mover = nullptr;
};

TEST_F(ATest, WhileFire2IsHeldTheAgentIsSentUnderThePointerEveryFrame) {
    glm::vec2 pointer(270, 480);
    world.input.MovePointer(pointer);
    world.input.SetMouseButton(1, true);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        world.Frame();
        EXPECT_LT(glm::distance(agent().destination(), Under(pointer)), 0.01f);
        // The pointer moves after each check, so a destination set only on the first press would
        // fail in the next frame.
        pointer += glm::vec2(6, -4);
        world.input.MovePointer(pointer);
    }

    // Let go: the destination stays where it was, wherever the pointer goes.
    world.input.SetMouseButton(1, false);
    // One frame has to see the release before the destination is taken as the final one.
    world.Frame();
    glm::vec3 kept = agent().destination();
    world.input.MovePointer({100, 100});
    world.Run(0.2f);
    EXPECT_EQ(agent().destination(), kept);

    // The primary button is no "Fire2".
    world.input.SetMouseButton(0, true);
    world.Run(0.2f);
    EXPECT_EQ(agent().destination(), kept);
    world.Run(5.0f);
    EXPECT_LT(FlatDistance(agent().transform().position(), kept), 0.05f);
}

TEST_F(ATest, TheRawAxesMoveTheAgentFiveUnitsASecond) {
    glm::vec3 start = agent().transform().position();
    // An arrow and a letter key are mixed on purpose, so both sets must feed the axes. The
    // diagonal is not normalised: each axis gives the full speed, about 7.07 units a second
    // together.
    world.keys.SetKey(engine::Key::RightArrow, true);
    world.keys.SetKey(engine::Key::W, true);
    world.Run(1.0f);
    glm::vec3 moved = agent().transform().position() - start;
    EXPECT_NEAR(moved.x, A::kMoveSpeed, 0.1f);
    EXPECT_NEAR(moved.z, A::kMoveSpeed, 0.1f);
    EXPECT_NEAR(moved.y, 0.0f, 0.1f);
}

} // namespace
} // namespace game
