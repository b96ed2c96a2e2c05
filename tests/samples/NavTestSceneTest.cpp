/*
 * Loads shipped scenes into a real host without a window of its own to look at, and checks that
 * the navigation test scene is complete, connected and playable. Each test builds its own host,
 * which has the scene loaded by the time the constructor returns, then runs frames at a fixed step
 * and reads positions back. Keys set on the host's keyboard stay held across those frames. The
 * last test makes sure the game's own scene is free of the movers.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameHost.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "samples/A.h"
#include "samples/B.h"
#include "samples/C.h"
#include "samples/MyAgentController.h"

namespace game {
namespace {

// A scene of the shipped assets, run in-process as the program runs it.
class SceneHost {
public:
    explicit SceneHost(const std::string& scene) {
        app::GameHost::Config config;
        config.assetsDir = std::string(SHAMBLE_SOURCE_DIR) + "/assets";
        config.manualClockStart = 1700000000.0;
        config.prefsOverride = &prefs;
        app::Status status = host.Start(config);
        // An ASSERT cannot be used in a constructor, since it returns from the function; a failed
        // start is therefore only recorded here.
        EXPECT_TRUE(status.ok()) << status.message();
        host.scene().LoadScene(scene);
        // Completes the load at once, so tests can look for components before any frame has run.
        host.scene().FlushSceneLoad();
    }
    void Run(float seconds) {
        // Adding a half rounds to the nearest frame: 0.1 seconds gives 6.5, cut to 6, and a single
        // 1/60 gives exactly one frame.
        for (int i = static_cast<int>(seconds * 60.0f + 0.5f); i > 0; --i) {
            host.RunFrame(1.0f / 60.0f);
        }
    }
    engine::Scene& scene() { return host.scene(); }

    // Declared before the host, which is given a pointer to it: members are destroyed in reverse
    // order, so the store outlives the host.
    engine::MemoryPrefs prefs;
    app::GameHost host;
};

TEST(NavTestSceneTest, HasAMoverOfEachKindOnOneMapThatJoinsTheFloorTheStepsAndTheLedge) {
    SceneHost navTest("NavTest");
    engine::Scene& scene = navTest.scene();
    ASSERT_NE(scene.FindComponent<A>(), nullptr);
    ASSERT_NE(scene.FindComponent<Utilities::B>(), nullptr);
    ASSERT_NE(scene.FindComponent<C>(), nullptr);
    ASSERT_NE(scene.FindComponent<MyAgentController>(), nullptr);
    ASSERT_NE(engine::Camera::main(scene), nullptr);
    engine::GameObject* legend = scene.Find("Legend");
    ASSERT_NE(legend, nullptr);
    EXPECT_NE(legend->GetComponent<engine::TextMesh>()->text.find("Space"), std::string::npos);

    navTest.Run(0.1f);
    const auto& nav = *scene.GetSystem<engine::NavigationSystem>();
    EXPECT_EQ(nav.pieceCount(), 1);
    for (auto* agent : {&scene.FindComponent<A>()->agent, &scene.FindComponent<C>()->agent}) {
        ASSERT_NE(agent->Get(), nullptr);
        EXPECT_TRUE(agent->Get()->isOnNavMesh());
    }
    // From the floor to the top of the steps (the point key N sends to) and up the ramp onto
    // the ledge.
    glm::vec3 floor(0, 0, -4);
    glm::vec3 steps = scene.FindComponent<MyAgentController>()->p2;
    glm::vec3 ledge = scene.FindComponent<C>()->transform().position();
    // The ledge point is taken from where C stands, so this makes sure C really is up there before
    // the path is judged.
    ASSERT_GT(ledge.y, 1.0f);
    for (glm::vec3 to : {steps, ledge}) {
        engine::NavMeshPath path = nav.CalculatePath(floor, to);
        EXPECT_EQ(path.status, engine::NavPathStatus::Complete);
        ASSERT_FALSE(path.corners.empty());
        // A complete path must also end at the right level: with the ledge above 1, a path ending
        // on the floor beneath it would miss by far more than 0.15.
        EXPECT_NEAR(path.corners.back().y, to.y, 0.15f);
    }
}

TEST(NavTestSceneTest, CGetsDownFromTheLedgeOverItsSide) {
    SceneHost navTest("NavTest");
    C& mover = *navTest.scene().FindComponent<C>();
    navTest.Run(0.5f);
    ASSERT_GT(mover.transform().position().y, 1.4f);

    // Heading right, C finds the floor beyond the ledge's right side (x -1.5) before the ledge
    // ends, and its agent takes the way down the ramp to it.
    navTest.host.keyboard().SetKey(engine::Key::RightArrow, true);
    bool down = false;
    // Looks after each single frame and stops at the first success, with 6 seconds as the limit.
    for (int frame = 0; frame < 60 * 6 && !down; ++frame) {
        navTest.Run(1.0f / 60.0f);
        glm::vec3 at = mover.transform().position();
        // Being low is not enough, as the foot of the ramp is low too; C must also be to the right
        // of the ledge's side.
        down = at.y < 0.3f && at.x > -1.5f;
    }
    EXPECT_TRUE(down) << mover.transform().position().x << " " << mover.transform().position().y;
}

TEST(NavTestSceneTest, TheRimKeepsBsBallOnTheMap) {
    SceneHost navTest("NavTest");
    Utilities::B& ball = *navTest.scene().FindComponent<Utilities::B>();
    navTest.host.keyboard().SetKey(engine::Key::LeftArrow, true);
    navTest.Run(6.0f);
    glm::vec3 at = ball.transform().position();
    // Height shows that the ball did not fall off, and the two bounds on x that it stopped between
    // -6 and -5. Without the upper one, a ball that never moved would pass.
    EXPECT_GT(at.y, -0.1f);
    EXPECT_GT(at.x, -6.0f);
    EXPECT_LT(at.x, -5.0f) << "pushed all the way to the rim";
}

TEST(NavTestSceneTest, TheGameSceneHasNoneOfTheMovers) {
    SceneHost game("MyGame");
    engine::Scene& scene = game.scene();
    EXPECT_EQ(scene.FindComponent<A>(true), nullptr);
    EXPECT_EQ(scene.FindComponent<Utilities::B>(true), nullptr);
    EXPECT_EQ(scene.FindComponent<C>(true), nullptr);
    EXPECT_EQ(scene.FindComponent<MyAgentController>(true), nullptr);
}

} // namespace
} // namespace game
