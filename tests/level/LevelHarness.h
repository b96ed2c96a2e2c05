/*
 * Runs the real game host inside a test and moves time on only when the test asks. The constructor
 * fills the store, starts the host and loads the level scene; a test then sends finger input, runs
 * frames and reads the components or the logged lines. Drag and Lift run a frame after each finger
 * event, so the game sees every step.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameHost.h"
#include "engine/core/Scene.h"
#include "engine/prefs/MemoryPrefs.h"
#include "level/LevelScreens.h"
#include "level/MyCharacterController.h"
#include "level/MyPlayerControl.h"
#include "level/TitleCursorScript.h"
#include "level/ZombieScript.h"
#include "level/ZombiesControl.h"
#include "progress/Constants.h"
#include "progress/GameData.h"

namespace game::testing {

// The game scene with the shipped assets, run in-process on an in-memory store: the level run
// as a player meets it. Frames are 1/60 s.
class LevelHarness {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit LevelHarness(int level = 1, int upgrade0 = 1, std::uint32_t seed = 1) {
        // The level and the upgrade go into the store before Start, so the host and the scene find
        // them from their first read.
        prefs.SetInt("PREF_GAME_LEVEL", level);
        prefs.SetInt("PREF_UpgradeLevel_0", upgrade0);
        app::GameHost::Config config;
        config.assetsDir = std::string(SHAMBLE_SOURCE_DIR) + "/assets";
        config.seed = seed;
        config.manualClockStart = 1700000000.0;
        config.prefsOverride = &prefs;
        app::Status status = host.Start(config);
        started = status.ok();
        EXPECT_TRUE(started) << status.message();
        // The sink is added after Start, so `lines` holds what is logged from the scene load on.
        log = host.log().AddSink([this](std::string_view line) { lines.emplace_back(line); });
        LevelScreens::ResetCounts();
        host.scene().LoadScene("MyGame");
        host.scene().FlushSceneLoad();
    }
    // The sink captures `this`, so it is removed before the members it writes to are destroyed.
    ~LevelHarness() { host.log().RemoveSink(log); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            host.RunFrame(kFrame);
        }
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    engine::Scene& scene() { return host.scene(); }
    engine::Input& input() { return host.input(); }
    MyPlayerControl& player() { return *scene().FindComponent<MyPlayerControl>(); }
    MyCharacterController& character() { return *scene().FindComponent<MyCharacterController>(); }
    ZombiesControl& crowd() { return *scene().FindComponent<ZombiesControl>(); }
    TitleCursorScript& label() { return *scene().FindComponent<TitleCursorScript>(); }
    const std::vector<engine::RecordingHapticDevice::Entry>& pulses() {
        return host.recordedHaptics().pulses();
    }

    // Drags the first finger from `from` by `offset` pixels over `seconds`, then holds it.
    void Drag(glm::vec2 from, glm::vec2 offset, float seconds) {
        input().FingerDown(0, from);
        Frames(1);
        // A duration of 0 still makes one step, so such a drag takes two frames in all: one for
        // the press and one for the full offset.
        int steps = std::max(1, static_cast<int>(seconds * 60.0f + 0.5f));
        for (int i = 1; i <= steps; ++i) {
            input().FingerMove(0, from + offset * (static_cast<float>(i) / static_cast<float>(steps)));
            Frames(1);
        }
    }
    void Lift() {
        input().FingerUp(0);
        Frames(1);
    }

    // Declared before `host`, which gets a pointer to it, so that it is destroyed after the host.
    engine::MemoryPrefs prefs;
    app::GameHost host;
    bool started = false;
    std::vector<std::string> lines;

private:
    int log = 0;
};

} // namespace game::testing
