#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/AnalyticsServices.h"
#include "app/Status.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Scene.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/device/DeviceClock.h"
#include "engine/device/DeviceInfo.h"
#include "engine/haptics/HapticDevice.h"
#include "engine/input/Controls.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"
#include "engine/log/Log.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/Prefs.h"
#include "engine/random/Random.h"
#include "engine/render/DebugDraw.h"
#include "engine/trace/StateReport.h"
#include "engine/trace/Trace.h"
#include "engine/ui/TextTable.h"
#include "progress/LevelCycle.h"

namespace app {

// Everything a running game needs, built in one place for both the window and the headless
// runner (and for tests that run the game in-process): the engine services, installed as the
// process's services while the host lives, the component registry with every component type
// of the game, and the scene whose builder reads "Scene/NAME".
class GameHost {
public:
    struct Config {
        std::filesystem::path assetsDir;
        std::filesystem::path dataDir;
        std::uint32_t seed = 1;
        // The device clock: a manual clock at this UTC time (headless, tests), else the system's.
        std::optional<double> manualClockStart;
        std::optional<std::string> tracePath;
        int screenWidth = 540;
        int screenHeight = 960;
        // The scene the run starts with: when set, its assets are loaded and checked
        // (AssetCheck) before the store is opened.
        std::optional<std::string> checkScene;
        // The level --level asks for: refused (exit status 2) before the store is opened when
        // the assets hold no map for it.
        std::optional<int> level;
        // Tests may hand in their own store instead of the one in dataDir.
        engine::Prefs* prefsOverride = nullptr;
        // The run plays in a window (in the browser, the log goes to its console too). Its
        // device outputs are opened by OpenDeviceOutputs once the window is there.
        bool deviceOutputs = false;
    };

    GameHost();
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Opens the trace, installs the services, registers the components, counts the levels of the
    // assets (installed as the game's LevelCycle), checks the assets of Config::checkScene and
    // then opens the store. Fails (exit status 1) with a message when an asset, the store or the
    // trace cannot be used, or (exit status 2) when Config::level is not a level of the assets.
    Status Start(const Config& config);

    // What the player should know about a start that succeeded (a store file kept aside, a store
    // that cannot be written); each line is in the log too, main() prints them.
    const std::vector<std::string>& notices() const { return notices_; }
    // What the player should know about the device outputs, word for word ("no sound device:
    // playing silent"); main() prints each as a line of its own.
    const std::vector<std::string>& deviceNotices() const { return deviceNotices_; }

    // Sound through the device's speakers and pulses through its rumble motor where it has them
    // (a window, once it is open: without one nothing is opened); until then, and always
    // headless, the silent and recording devices play. A missing sound device is one of
    // deviceNotices().
    void OpenDeviceOutputs();
    // Runs one frame of the given length; the platform has set the input first.
    void RunFrame(float deltaSeconds);
    // Called at the start of every frame with its length, before the input is taken in
    // (--record); empty: none.
    void SetFrameObserver(std::function<void(float deltaSeconds)> observer) {
        frameObserver_ = std::move(observer);
    }

    // The levels the assets hold (the installed LevelCycle's count); 0 when they hold no map.
    std::int32_t levelCount() const { return levelCycle_ ? levelCycle_->count() : 0; }

    engine::Scene& scene() { return *scene_; }
    engine::Input& input() { return input_; }
    engine::Keyboard& keyboard() { return keyboard_; }
    engine::DebugDraw& debugDraw() { return debugDraw_; }
    engine::Controls& controls() { return controls_; }
    engine::RecordingHapticDevice& recordedHaptics() { return recordedHaptics_; }
    engine::SilentAudioDevice& silentAudio() { return silentAudio_; }
    // The analytics services; null when their settings could not be read (analytics is off).
    game::AnalyticsServices* analytics() { return analytics_.get(); }
    engine::Trace& trace() { return trace_; }
    engine::Log& log() { return log_; }
    engine::Prefs& prefs() { return *prefs_; }
    engine::ManualClock* manualClock() { return manualClock_.get(); }
    engine::StateReport& stateReport() { return stateReport_; }
    const engine::ComponentRegistry& registry() const { return registry_; }

    // The state snapshot of this moment (the --state file's object).
    engine::StateReport::Snapshot Snapshot() const;

private:
    void Install();
    void Uninstall();
    void BuildScene(engine::Scene& scene, std::string_view name);

    engine::Log log_;
    engine::Trace trace_;
    engine::Input input_;
    // Keys and axes (fed by the window's platform layer; headless runs leave every key up).
    engine::Keyboard keyboard_;
    // The debug lines of the current frame, for the renderer.
    engine::DebugDraw debugDraw_;
    engine::Controls controls_;
    engine::Random random_;
    engine::DeviceInfo deviceInfo_;
    // The interface's texts in the device's language.
    engine::TextTable texts_;
    engine::StateReport stateReport_;
    std::unique_ptr<engine::Resources> resources_;
    // The levels of the assets; none when they hold no map.
    std::optional<game::LevelCycle> levelCycle_;
    std::unique_ptr<engine::ManualClock> manualClock_;
    std::function<void(float)> frameObserver_;
    engine::SystemClock systemClock_;
    std::unique_ptr<engine::Prefs> ownedPrefs_;
    engine::Prefs* prefs_ = nullptr;
    engine::RecordingHapticDevice recordedHaptics_;
    engine::SilentAudioDevice silentAudio_;
    // The device outputs when Config::deviceOutputs found them.
    std::unique_ptr<engine::AudioDevice> deviceAudio_;
    std::unique_ptr<engine::HapticDevice> deviceHaptics_;
    // The analytics services live through every scene load of the run.
    std::unique_ptr<game::AnalyticsServices> analytics_;
    engine::ComponentRegistry registry_;
    std::unique_ptr<engine::SceneLoader> loader_;
    std::unique_ptr<engine::TemplateLibrary> templates_;
    // The scene's systems outlive the scene, which tells them of its teardown.
    engine::PhysicsWorld physics_;
    engine::NavigationSystem navigation_;
    engine::AnimationSystem animation_;
    std::unique_ptr<engine::Scene> scene_;
    std::vector<std::string> notices_;
    std::vector<std::string> deviceNotices_;
    int logSink_ = 0;
    bool installed_ = false;
};

} // namespace app
