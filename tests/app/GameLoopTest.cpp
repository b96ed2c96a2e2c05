#include "app/GameLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analytics/PublishSDKManager.h"
#include "app/AutoPlayer.h"
#include "app/FrameHooks.h"
#include "app/GameHost.h"
#include "engine/prefs/MemoryPrefs.h"
#include "level/LevelScreens.h"
#include "ui/framework/ContextManager.h"
#include "ui/framework/Singleton.h"
#include "ui/framework/UIManager.h"

namespace {

using app::ExitCode;

// The game with the shipped assets on an in-memory store, as main() runs it: a script in, the
// loop's status, the trace and the state out.
class GameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::PublishSDKManager::ClearPending();
        game::LevelScreens::ResetCounts();
        app::GameHost::Config config;
        config.assetsDir = std::string(SHAMBLE_SOURCE_DIR) + "/assets";
        config.manualClockStart = 1700000000.0;
        config.prefsOverride = &prefs_;
        app::Status started = host_.Start(config);
        ASSERT_TRUE(started.ok()) << started.message();
        listener_ =
            host_.trace().AddListener([this](const engine::Trace::Record& r) { trace_.push_back(r); });
    }
    void TearDown() override {
        host_.trace().RemoveListener(listener_);
        game::Singleton<game::ContextManager>::Destroy();
        game::Singleton<game::UIManager>::Destroy();
    }

    app::Status Play(std::string_view text, app::GameLoop::Settings settings = {}) {
        app::ScriptResult parsed = app::ParseScript(text, "s.txt");
        EXPECT_TRUE(parsed.script) << parsed.error;
        app::ParsedScript script(std::move(*parsed.script));
        app::GameLoop loop(host_, settings);
        host_.scene().LoadScene("MyGame");
        host_.scene().FlushSceneLoad();
        return loop.Run(&script);
    }

    // The frames of the trace records of `kind`.
    std::vector<int> FramesOf(const std::string& kind) const {
        std::vector<int> frames;
        for (const engine::Trace::Record& r : trace_) {
            if (r["kind"] == kind) {
                frames.push_back(r["frame"].get<int>());
            }
        }
        return frames;
    }

    engine::MemoryPrefs prefs_;
    app::GameHost host_;
    std::vector<engine::Trace::Record> trace_;
    int listener_ = 0;
};

TEST_F(GameLoopTest, PlaysAScriptIntoTheTraceAndTheState) {
    app::Status status = Play("wait 1\npress HomeView.startBtn\nwait 0.5\nquit\nwait 100\n");
    ASSERT_TRUE(status.ok()) << status.message();
    auto state = host_.Snapshot();
    // 60 frames, the tap's two, 30; nothing after quit.
    EXPECT_EQ(state["frames"], 92);
    EXPECT_EQ(state["stack"].back(), "GameView");
    EXPECT_EQ(FramesOf("scene"), std::vector<int>{0});
}

TEST_F(GameLoopTest, EndsWithTheStatusOfWhatStoppedIt) {
    struct Row {
        const char* script;
        ExitCode code;
        const char* message;
        int frames;
    };
    const Row rows[] = {
        {"wait 0.5\npress WinView.nextLevelBtn\nwait 1", ExitCode::BadInput,
         "s.txt:2: no button \"WinView.nextLevelBtn\" on screen", 30},
        {"invoke Nobody.Click", ExitCode::BadInput, "s.txt:1: no handler \"Nobody.Click\"", 0},
        {"wait 0.5\nuntil screen WinView 0.25", ExitCode::UntilTimedOut,
         "s.txt:2: until: screen WinView did not happen within 0.250000 s", 45},
        {"wait 3", ExitCode::Ok, "", 60}, // --seconds 1
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        app::GameLoop::Settings settings;
        settings.secondsLimit = 1.0;
        std::uint64_t before = host_.scene().time().frameCount;
        app::Status status = Play(row.script, settings);
        EXPECT_EQ(status.code(), row.code);
        EXPECT_EQ(status.message(), row.message);
        EXPECT_EQ(host_.scene().time().frameCount - before, static_cast<std::uint64_t>(row.frames));
    }
}

TEST_F(GameLoopTest, AStopRequestEndsTheRunCleanly) {
    app::GameLoop::StopFlag().store(true);
    app::Status status = Play("wait 10\n");
    app::GameLoop::StopFlag().store(false);
    EXPECT_TRUE(status.ok());
    EXPECT_EQ(host_.Snapshot()["frames"], 0);
}

// An `until` is met only by what happened after the command before it started, or since the run
// began when it is the first command.
TEST_F(GameLoopTest, UntilWaitsForAnEventAfterTheCommandBeforeIt) {
    // The scene's first load counts for a first command...
    app::Status status = Play("until scene 1\nquit\n");
    EXPECT_TRUE(status.ok()) << status.message();
    EXPECT_EQ(host_.Snapshot()["frames"], 0);

    // ...but not after another command.
    status = Play("wait 0.1\nuntil scene 0.5\n");
    EXPECT_EQ(status.code(), ExitCode::UntilTimedOut) << status.message();
}

TEST_F(GameLoopTest, UntilSceneAfterTheNextLevelTapWaitsForTheReload) {
    app::Status status = Play("wait 1\npress HomeView.startBtn\nwait 0.5\ninvoke GameView.ClickWinViewBtn\n"
                              "wait 9\npress WinView.nextLevelBtn\nuntil scene 5\nquit\n");
    ASSERT_TRUE(status.ok()) << status.message();
    // Loaded at the start, then reloaded by the win screen after its payout.
    EXPECT_EQ(host_.Snapshot()["scene_loads"], 2);
    std::vector<int> loads = FramesOf("scene");
    ASSERT_EQ(loads.size(), 2u);
    // The run stops in the frame of the reload.
    EXPECT_EQ(host_.Snapshot()["frames"].get<int>(), loads[1]);
}

// The built-in player waits in game seconds: at 70 frames per second it still waits for the
// result screen's button and takes the payout (a wait of 240 frames gave up before the win
// screen's button came and reloaded without the coins).
TEST_F(GameLoopTest, TheBuiltInPlayerTakesThePayoutAtAnyFrameRate) {
    app::AutoPlayer player(host_);
    app::GameLoop::Settings settings;
    settings.fps = 70;
    settings.autoplay = &player;
    settings.levels = 1;
    app::GameLoop loop(host_, settings);
    host_.scene().LoadScene("MyGame");
    host_.scene().FlushSceneLoad();
    app::Status status = loop.Run(nullptr);
    ASSERT_TRUE(status.ok()) << status.message();
    EXPECT_EQ(player.finishedLevels(), 1);
    // A win pays 60 coins, a loss 20.
    EXPECT_GT(prefs_.GetInt("PREF_ALL_MONEY_COUNT", 0), 0);
}

// Reads the distance between the two fingers in every frame that has both.
class FingerWatch final : public app::FrameHooks {
public:
    explicit FingerWatch(engine::Input& input) : input_(input) {}
    bool BeforeFrame(float&) override { return true; }
    void AfterFrame() override {
        const engine::Touch* first = input_.Find(0);
        const engine::Touch* second = input_.Find(1);
        if (first && second) {
            distances.push_back(glm::distance(first->position, second->position));
        }
    }
    bool realTime() const override { return false; }
    std::vector<float> distances;

private:
    engine::Input& input_;
};

TEST_F(GameLoopTest, PinchChangesTheDistanceByExactlyD) {
    for (float d : {-200.0f, 150.0f}) {
        SCOPED_TRACE(d);
        FingerWatch watch(host_.input());
        app::GameLoop::Settings settings;
        settings.window = &watch;
        app::Status status = Play("pinch " + std::to_string(d) + " 0.5\n", settings);
        ASSERT_TRUE(status.ok()) << status.message();
        ASSERT_GE(watch.distances.size(), 2u);
        EXPECT_NEAR(watch.distances.back() - watch.distances.front(), d, 1e-3);
        // The fingers never cross: the distance moves one way only.
        for (std::size_t i = 1; i < watch.distances.size(); ++i) {
            EXPECT_GE((watch.distances[i] - watch.distances[i - 1]) * d, 0.0f);
        }
    }
}

// A finger path played with its events split over frames in every way (the press and its moves
// in one frame, in two, in several) leaves the lead character at the same place: it steers from
// where the finger pressed. Before, a press that came with a move in one frame anchored the
// joystick at the moved position, and a small pull-back ran the character down the track
// (z = -11.66 instead of +11.66 after 2 s on level 1).
TEST_F(GameLoopTest, TheLeaderSteersFromThePressHoweverTheEventsFallInFrames) {
    struct Path {
        const char* name;
        std::vector<glm::vec2> points; // the press, then each move
    };
    const Path paths[] = {
        {"up, a small pull back", {{270, 300}, {270, 400}, {270, 380}}},
        {"up and right in steps", {{200, 300}, {230, 330}, {260, 360}, {300, 390}}},
        {"down the screen", {{270, 600}, {260, 520}, {265, 540}}},
    };
    constexpr int kFrames = 120;
    for (const Path& path : paths) {
        const int events = static_cast<int>(path.points.size());
        std::vector<glm::vec3> ends;
        // Bit i of `cuts` set: a frame runs after event i.
        for (int cuts = 0; cuts < (1 << (events - 1)); ++cuts) {
            std::string script;
            int frames = 0;
            for (int i = 0; i < events; ++i) {
                glm::vec2 p = path.points[static_cast<std::size_t>(i)];
                script += std::string("touch 0 ") + (i == 0 ? "down " : "move ") + std::to_string(p.x) + " " +
                          std::to_string(p.y) + "\n";
                if (i == events - 1 || (cuts & (1 << i)) != 0) {
                    script += "frames 1\n";
                    ++frames;
                }
            }
            // The finger lifts, so that the next run's press is a new touch.
            script += "frames " + std::to_string(kFrames - frames) + "\ntouch 0 up\nframes 1\n";
            app::Status status = Play(script);
            ASSERT_TRUE(status.ok()) << status.message();
            auto leader = host_.Snapshot()["leader"];
            ends.emplace_back(leader[0].get<float>(), leader[1].get<float>(), leader[2].get<float>());
        }
        // The run with every event in a frame of its own is the reference.
        const glm::vec3 reference = ends.back();
        EXPECT_GT(glm::length(reference), 3.0f) << path.name << ": the leader did not move";
        for (std::size_t i = 0; i < ends.size(); ++i) {
            SCOPED_TRACE(std::string(path.name) + ", frame cuts " + std::to_string(i));
            EXPECT_LT(glm::distance(ends[i], reference), 0.5f)
                << "ends at z = " << ends[i].z << ", x = " << ends[i].x << " instead of z = " << reference.z
                << ", x = " << reference.x;
        }
    }
}

} // namespace
