#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "input/GlobalTouchManager3.h"

namespace game {
namespace {

// The hub with an orthographic camera as selectedCam; fingers are reported to the input and a
// frame runs, as the platform does.
class HubZoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject& eye = scene.CreateObject("Camera");
        eye.transform().SetPosition({0, 14, -6});
        eye.transform().SetLocalEulerAngles({52, 0, 0});
        camera = eye.AddComponent<engine::Camera>();
        camera->orthographic = true;
        hub = scene.CreateObject("Hub").AddComponent<GlobalTouchManager3>();
        hub->selectedCam = camera;
    }

    void Frame() {
        input.BeginFrame();
        scene.RunFrame(1.0f / 60.0f);
    }
    // Two fingers down in the same frame, `apart` pixels apart on a line.
    void PlaceTwo(float apart) {
        input.FingerDown(0, {100, 400});
        input.FingerDown(1, {100 + apart, 400});
        Frame();
    }
    void SpreadTo(float apart) {
        input.FingerMove(1, {100 + apart, 400});
        Frame();
    }

    engine::Input input;
    engine::Service<engine::Input>::Scoped installInput{input};
    engine::Scene scene;
    engine::Camera* camera = nullptr;
    GlobalTouchManager3* hub = nullptr;
};

TEST_F(HubZoomTest, PinchBlendsTowardItsTargetAndNarrowsTheReboundLimits) {
    camera->orthographicSize = 8.0f;
    PlaceTwo(100);
    // The first frame only stores the touches.
    EXPECT_FLOAT_EQ(camera->orthographicSize, 8.0f);
    EXPECT_FLOAT_EQ(hub->minScale, 3.0f);
    EXPECT_FLOAT_EQ(hub->maxScale, 15.0f);

    // 200 pixels apart: target 8 - 2 = 6, and the size closes 40 % of the gap.
    SpreadTo(300);
    EXPECT_NEAR(camera->orthographicSize, 7.2f, 1e-5f);
    EXPECT_FLOAT_EQ(hub->minScale, 4.0f);
    EXPECT_FLOAT_EQ(hub->maxScale, 12.0f);

    // Resting fingers: the target is the size itself.
    Frame();
    EXPECT_NEAR(camera->orthographicSize, 7.2f, 1e-5f);
}

TEST_F(HubZoomTest, PinchTargetsAreClampedAndLowOnesIgnored) {
    struct Case {
        const char* name;
        float size;
        float spread; // pixels the fingers move apart (negative: together)
        float expected;
    } cases[] = {
        {"zoom in to 3.5 is ignored", 4.0f, 50.0f, 4.0f},
        {"zoom in to exactly 3.6 is ignored", 4.6f, 100.0f, 4.6f},
        {"zoom in just above 3.6", 4.6f, 99.0f, 4.6f + (3.61f - 4.6f) * 0.4f},
        {"zoom out is clamped to 13.333334", 12.0f, -500.0f, 12.0f + (13.333334f - 12.0f) * 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera->orthographicSize = c.size;
        PlaceTwo(600);
        SpreadTo(600 + c.spread);
        EXPECT_NEAR(camera->orthographicSize, c.expected, 1e-4f);
        input.FingerUp(0);
        input.FingerUp(1);
        Frame();
        Frame();
    }
}

TEST_F(HubZoomTest, ReboundPullsTheSizeBackWithOneFingerUsingTheCurrentLimits) {
    camera->orthographicSize = 20.0f;
    input.FingerDown(0, {100, 400});
    Frame();
    EXPECT_NEAR(camera->orthographicSize, 18.0f, 1e-5f);
    input.FingerUp(0);
    Frame();
    Frame();

    // After one pinch the upper limit is 12.
    camera->orthographicSize = 8.0f;
    PlaceTwo(100);
    SpreadTo(150);
    input.FingerUp(1);
    Frame();
    Frame();
    camera->orthographicSize = 20.0f;
    Frame(); // the first finger still rests
    EXPECT_NEAR(camera->orthographicSize, 16.8f, 1e-5f);

    // Below the lower limit it comes up the same way; inside the limits it stays.
    camera->orthographicSize = 2.0f;
    Frame();
    EXPECT_NEAR(camera->orthographicSize, 2.0f + (4.0f - 2.0f) * 0.4f, 1e-5f);
    camera->orthographicSize = 9.0f;
    Frame();
    EXPECT_FLOAT_EQ(camera->orthographicSize, 9.0f);
}

TEST_F(HubZoomTest, NoZoomStepWithoutATouchOverTheGameOrWhenTheSecondFingerEnds) {
    // No finger at all: the rebound does not run either.
    camera->orthographicSize = 20.0f;
    Frame();
    EXPECT_FLOAT_EQ(camera->orthographicSize, 20.0f);

    // A first touch over the UI: nothing runs.
    input.SetUiHitTest([](glm::vec2 p) { return p.y > 300; });
    camera->orthographicSize = 8.0f;
    PlaceTwo(100);
    SpreadTo(300);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 8.0f);
    input.FingerUp(0);
    input.FingerUp(1);
    Frame();
    Frame();
    input.SetUiHitTest(nullptr);

    // The second finger lifting in the same frame as it moves: that frame changes nothing.
    PlaceTwo(100);
    input.FingerMove(1, {400, 400});
    input.FingerUp(1);
    Frame();
    EXPECT_FLOAT_EQ(camera->orthographicSize, 8.0f);
}

TEST_F(HubZoomTest, PanMovesAgainstTheFingerOutsideTheDeadZone) {
    engine::Transform& t = camera->transform();
    glm::vec3 start = t.position();
    Frame(); // a frame time for the pan to scale by
    hub->mouseDelta = {0.05f, 0.05f, 0.0f};
    hub->MoveCamByTouch();
    EXPECT_EQ(t.position(), start);

    hub->mouseDelta = {30.0f, 0.0f, 0.0f};
    hub->MoveCamByTouch();
    float dt = scene.time().deltaTime;
    EXPECT_NEAR(t.position().x, start.x - 30.0f * dt, 1e-5f);
    EXPECT_NEAR(t.position().y, start.y, 1e-5f);

    // Up the screen moves the camera back along the ground, keeping its height.
    glm::vec3 before = t.position();
    hub->mouseDelta = {0.0f, 30.0f, 0.0f};
    hub->MoveCamByTouch();
    EXPECT_LT(t.position().z, before.z);
    EXPECT_NEAR(t.position().y, before.y, 1e-5f);
}

TEST_F(HubZoomTest, BoundaryPushesBackOncePerTestThatHolds) {
    engine::Transform& t = camera->transform();
    // Looking straight down, the look-at point is right under the camera.
    t.SetLocalEulerAngles({90, 0, 0});
    auto pushedBack = [](glm::vec3 from, int steps) {
        for (int i = 0; i < steps; ++i) {
            glm::vec3 toward = glm::normalize(-from);
            glm::vec3 moved = from + 5.0f * toward;
            from = {moved.x, from.y, moved.z};
        }
        return from;
    };
    struct Case {
        const char* name;
        glm::vec3 position;
        int steps;
    } cases[] = {
        {"inside the box", {0, 10, 0}, 0},
        {"left and beyond the far edge", {-31, 10, 16}, 2},
        {"right edge exactly", {23, 10, 0}, 1},
        {"behind the near edge", {0, 10, -6}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.SetPosition(c.position);
        glm::vec3 lookAt = hub->ProjectDotOfCameraToPlane(hub->CreatePlane());
        EXPECT_NEAR(lookAt.x, c.position.x, 1e-4f);
        EXPECT_NEAR(lookAt.z, c.position.z, 1e-4f);
        hub->BoundaryRestrictions();
        glm::vec3 expected = pushedBack(c.position, c.steps);
        EXPECT_NEAR(t.position().x, expected.x, 1e-4f);
        EXPECT_NEAR(t.position().y, c.position.y, 1e-4f);
        EXPECT_NEAR(t.position().z, expected.z, 1e-4f);
    }
}

} // namespace
} // namespace game
