/*
 * Checks which camera counts as the main one and that world-to-screen and screen-to-world
 * conversions undo each other in both projections. The fixture gives Input a 540 x 960 screen and
 * places the tagged camera 10 up and 10 back, pitched 45 degrees down, so its centre ray runs
 * through the world origin.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        input.SetScreenSize({540, 960});
        GameObject& object = scene.CreateObject("Main Camera");
        object.SetTag("MainCamera");
        object.transform().SetPosition({0, 10, -10});
        object.transform().SetEulerAngles({45, 0, 0});
        camera = object.AddComponent<Camera>();
    }
    Input input;
    // Members are destroyed in reverse order, so this scoped install ends while input still
    // exists.
    Service<Input>::Scoped installInput{input};
    Scene scene;
    Camera* camera = nullptr;
};

TEST_F(CameraTest, TheMainCameraIsTheTaggedOne) {
    scene.CreateObject("Other").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(scene), camera);
    // The untagged camera is still enabled here, yet it must not stand in for the tagged one.
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::main(scene), nullptr);
}

TEST_F(CameraTest, ScreenPointsAndWorldPointsRoundTrip) {
    for (bool orthographic : {false, true}) {
        SCOPED_TRACE(orthographic);
        camera->orthographic = orthographic;
        // The screen centre looks along the camera's forward, down at 45 degrees.
        Ray centre = camera->ScreenPointToRay({270, 480});
        EXPECT_NEAR(centre.direction.y, -std::sqrt(0.5f), 1e-4f);
        EXPECT_NEAR(centre.direction.z, std::sqrt(0.5f), 1e-4f);
        // Screen right is world +X, screen up is farther along the track.
        glm::vec3 ground(2, 0, 1);
        glm::vec3 screen = camera->WorldToScreenPoint(ground);
        EXPECT_GT(screen.x, 270.0f);
        glm::vec3 back = camera->ScreenToWorldPoint(screen);
        EXPECT_NEAR(glm::distance(back, ground), 0.0f, 1e-3f);
        Ray ray = camera->ScreenPointToRay(glm::vec2(screen));
        glm::vec3 toGround = ground - ray.origin;
        // For unit vectors the cross product's length is the sine of the angle between them, so
        // near zero means the ray runs along the line to the ground point.
        EXPECT_NEAR(glm::length(glm::cross(glm::normalize(toGround), ray.direction)), 0.0f, 1e-4f);
    }
}

} // namespace
} // namespace engine
