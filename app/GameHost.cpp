#include "app/GameHost.h"

#include "app/AssetCheck.h"
#include "app/GameComponents.h"
#include "app/ScreenTexts.h"

#include <cmath>
#include <iostream>

#include "analytics/AnalyticsSettings.h"
#include "engine/core/Layers.h"
#include "engine/core/Service.h"
#include "engine/data/LoadError.h"
#include "engine/platform/BrowserStorage.h"
#include "engine/platform/SdlAudio.h"
#include "engine/platform/SdlHapticDevice.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/render/TextMeasure.h"
#include "level/LevelState.h"
#include "progress/Constants.h"
#include "ui/framework/ScreenStateFields.h"

namespace app {

GameHost::GameHost() = default;

GameHost::~GameHost() {
    // The scene goes first: its components' last moments may still log, trace or save.
    scene_.reset();
    // Start added the analytics services to the scene as a system, so they have to outlive the
    // scene reset above.
    analytics_.reset();
    // Zero means that Start never added the sink. It goes before the trace closes, because its
    // lambda writes every log line into the trace.
    if (logSink_ != 0) {
        log_.RemoveSink(logSink_);
    }
    trace_.Close();
    Uninstall();
}

Status GameHost::Start(const Config& config) {
    resources_ = std::make_unique<engine::Resources>(config.assetsDir);
    if (config.manualClockStart) {
        manualClock_ = std::make_unique<engine::ManualClock>(*config.manualClockStart);
    }
    deviceInfo_ = engine::DeviceInfo::FromEnvironment();
    random_.Seed(config.seed);
    input_.SetScreenSize({config.screenWidth, config.screenHeight});

    // The log reaches the trace from the first line on, store notices included.
    // In the browser's window the log is the console's (standard output goes to console.log);
    // headless, under node, the program's output stays the desktop's.
#ifdef __EMSCRIPTEN__
    const bool logToConsole = config.deviceOutputs;
#else
    const bool logToConsole = false;
#endif
    logSink_ = log_.AddSink([this, logToConsole](std::string_view line) {
        trace_.Emit("log", {{"text", line}});
        if (logToConsole) {
            std::cout << line << std::endl;
        }
    });
    if (std::string error; config.tracePath && !trace_.OpenFile(*config.tracePath, error)) {
        return Status::Fail(ExitCode::Failure, error);
    }
    Install();
    texts_ = engine::TextTable::Load(*resources_, deviceInfo_.language);

    RegisterGameComponents(registry_);
    loader_ = std::make_unique<engine::SceneLoader>(registry_, resources_.get());
    // Assets first: a broken file stops the program before the store is touched.
    std::int32_t levelCount = 0;
    try {
        levelCount = AssetCheck::CountLevels(*resources_);
        if (config.checkScene) {
            AssetCheck::Run(*resources_, *loader_, registry_, *config.checkScene, levelCount);
        }
    } catch (const engine::LoadError& assetError) {
        return Status::Fail(ExitCode::Failure, assetError.what());
    }
    if (levelCount >= 1) {
        levelCycle_.emplace(levelCount);
        engine::Service<game::LevelCycle>::Set(&*levelCycle_);
    }
    // Only a level with a map may be stored: a level the game cannot load would stay saved.
    if (config.level && !(levelCycle_ && levelCycle_->Holds(*config.level))) {
        return Status::Fail(ExitCode::BadInput, "--level: \"" + std::to_string(*config.level) +
                                                    "\" is not a level from 1 to " +
                                                    std::to_string(levelCount));
    }

    if (config.prefsOverride) {
        prefs_ = config.prefsOverride;
    } else {
        engine::SqlitePrefs::OpenResult opened = engine::SqlitePrefs::Open(config.dataDir);
        if (!opened.prefs) {
            return Status::Fail(ExitCode::Failure, opened.error);
        }
        notices_ = opened.notices;
        opened.prefs->SetCommitted(engine::BrowserStorage::CommittedHook());
        ownedPrefs_ = std::move(opened.prefs);
        prefs_ = ownedPrefs_.get();
    }
    engine::Service<engine::Prefs>::Set(prefs_);

    templates_ = std::make_unique<engine::TemplateLibrary>(*resources_, *loader_);
    engine::Service<engine::TemplateLibrary>::Set(templates_.get());
    scene_ = std::make_unique<engine::Scene>();
    scene_->SetRegistry(&registry_);
    // The lead character meets the world but walks through its own crowd.
    physics_.IgnoreLayerCollision(engine::layers::kLeader, engine::layers::kPlayer);
    scene_->AddSystem(physics_);
    scene_->AddSystem(navigation_);
    scene_->AddSystem(animation_);
    scene_->SetSceneBuilder([this](engine::Scene& scene, std::string_view name) { BuildScene(scene, name); });
    scene_->SetSceneLoadedHook([this](std::string_view name) {
        trace_.Emit("scene", {{"op", "load"}, {"name", name}});
    });
    trace_.SetTime(&scene_->time());
    game::AddLevelStateFields(stateReport_, *scene_);
    game::AddScreenStateFields(stateReport_);

    // Analytics is not worth a game: with settings that cannot be read the run goes on without
    // the services (their events stay pending), as Load has said in the log.
    const std::filesystem::path analyticsDir =
        config.prefsOverride ? std::filesystem::path() : config.dataDir;
    game::AnalyticsSettings analytics = game::AnalyticsSettings::Load(analyticsDir);
    if (analytics.enabled) {
        analytics_ = std::make_unique<game::AnalyticsServices>(analyticsDir, analytics, scene_->time());
        analytics_->Install();
        scene_->AddSystem(*analytics_);
    }
    return Status::Ok();
}

namespace {
constexpr const char* kNoSoundDevice = "no sound device: playing silent";
} // namespace

void GameHost::OpenDeviceOutputs() {
    std::string why;
    if (auto audio = engine::SdlAudio::Open(why)) {
        deviceAudio_ = std::move(audio);
        engine::Service<engine::AudioDevice>::Set(deviceAudio_.get());
    } else {
        // One line of the game's own says so on the terminal; SDL's reason is in the log only.
        log_.Write(std::string(kNoSoundDevice) + " (" + why + ")");
        deviceNotices_.push_back(kNoSoundDevice);
    }
    if (auto haptics = engine::SdlHapticDevice::Open(why)) {
        deviceHaptics_ = std::move(haptics);
        engine::Service<engine::HapticDevice>::Set(deviceHaptics_.get());
    }
}

void GameHost::Install() {
    using engine::Service;
    Service<engine::Log>::Set(&log_);
    Service<engine::Trace>::Set(&trace_);
    Service<engine::Input>::Set(&input_);
    Service<engine::Keyboard>::Set(&keyboard_);
    Service<engine::DebugDraw>::Set(&debugDraw_);
    Service<engine::Controls>::Set(&controls_);
    Service<engine::HapticDevice>::Set(&recordedHaptics_);
    Service<engine::AudioDevice>::Set(&silentAudio_);
    Service<engine::Random>::Set(&random_);
    Service<engine::DeviceInfo>::Set(&deviceInfo_);
    Service<engine::TextTable>::Set(&texts_);
    Service<engine::StateReport>::Set(&stateReport_);
    // Labels that keep clear of each other are measured in the font they are drawn in.
    Service<engine::TextMeasure>::Set(&ScreenTexts::FontMeasure());
    Service<engine::Resources>::Set(resources_.get());
    Service<engine::DeviceClock>::Set(manualClock_ ? static_cast<engine::DeviceClock*>(manualClock_.get())
                                                   : &systemClock_);
    installed_ = true;
}

void GameHost::Uninstall() {
    if (!installed_) {
        return;
    }
    using engine::Service;
    Service<engine::Log>::Set(nullptr);
    Service<engine::Trace>::Set(nullptr);
    Service<engine::Input>::Set(nullptr);
    Service<engine::Keyboard>::Set(nullptr);
    Service<engine::DebugDraw>::Set(nullptr);
    Service<engine::Controls>::Set(nullptr);
    Service<engine::HapticDevice>::Set(nullptr);
    Service<engine::AudioDevice>::Set(nullptr);
    Service<engine::TemplateLibrary>::Set(nullptr);
    Service<engine::Random>::Set(nullptr);
    Service<engine::DeviceInfo>::Set(nullptr);
    Service<engine::TextTable>::Set(nullptr);
    Service<engine::StateReport>::Set(nullptr);
    Service<engine::TextMeasure>::Set(nullptr);
    Service<engine::Resources>::Set(nullptr);
    Service<engine::DeviceClock>::Set(nullptr);
    Service<engine::Prefs>::Set(nullptr);
    Service<game::LevelCycle>::Set(nullptr);
    installed_ = false;
}

// The scene's builder callback. The name "Main" becomes "Scene/Main" for the resources and
// "Scene/Main.json" for the loader.
void GameHost::BuildScene(engine::Scene& scene, std::string_view name) {
    std::string path = "Scene/" + std::string(name);
    const nlohmann::json& document = resources_->LoadJson(path);
    loader_->BuildScene(scene, document, path + ".json");
}

void GameHost::RunFrame(float deltaSeconds) {
    if (frameObserver_) {
        frameObserver_(deltaSeconds);
    }
    // Input begins its frame before the keyboard, which is handed the input, and both are ready
    // before the scene's components run.
    input_.BeginFrame();
    keyboard_.BeginFrame(deltaSeconds, &input_);
    debugDraw_.BeginFrame();
    scene_->RunFrame(deltaSeconds);
    // The clock moves after the scene has run, so code in a frame reads the device time from
    // before that frame's length was added.
    if (manualClock_) {
        manualClock_->Advance(deltaSeconds);
    }
}

namespace {
// The "texts" field: every text on screen with its rectangle, in drawing order.
engine::StateReport::Snapshot ScreenTextsSnapshot(const engine::Scene& scene) {
    engine::StateReport::Snapshot texts = engine::StateReport::Snapshot::array();
    auto rounded = [](float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; };
    for (const ScreenTexts::Entry& entry : ScreenTexts::Collect(scene)) {
        texts.push_back(
            {{"text", entry.text},
             {"rect",
              {rounded(entry.rect.x), rounded(entry.rect.y), rounded(entry.rect.z), rounded(entry.rect.w)}}});
    }
    return texts;
}
} // namespace

engine::StateReport::Snapshot GameHost::Snapshot() const {
    engine::StateReport::Snapshot state = engine::StateReport::Snapshot::object();
    const engine::Time& time = scene_->time();
    double elapsed = time.time + time.deltaTime;
    state["time"] = std::round(elapsed * 1e6) / 1e6;
    state["frames"] = time.frameCount;
    state["scene_loads"] = scene_->sceneLoadCount();

    // The entries come sorted and unique, so each goes at the end of the object without the
    // ordered object's search for an equal key, which would make the snapshot quadratic in the
    // stored keys.
    state["prefs"] = engine::StateReport::Snapshot::object();
    auto& prefs = state["prefs"].get_ref<engine::StateReport::Snapshot::object_t&>();
    for (auto& [key, value] : prefs_->Entries()) {
        switch (value.kind) {
        case engine::PrefKind::Int:
            prefs.emplace_back(std::move(key), value.intValue);
            break;
        case engine::PrefKind::Float:
            prefs.emplace_back(std::move(key), value.floatValue);
            break;
        case engine::PrefKind::String:
            prefs.emplace_back(std::move(key), std::move(value.stringValue));
            break;
        }
    }
    state["level"] = game::Constants::GetGameLevel();
    state["money"] = game::Constants::GetMoneyCount();

    // The level run and the screens fill these in when their scene is loaded.
    state["zombieCount"] = 0;
    state["labelCount"] = 0;
    state["members"] = 0;
    state["climberCount"] = 0;
    state["isClimbing"] = false;
    state["stack"] = engine::StateReport::Snapshot::array();
    state["leader"] = nullptr;
    engine::StateReport::Snapshot buttons = engine::StateReport::Snapshot::object();
    for (const engine::Controls::Button& button : controls_.ButtonsOnScreen()) {
        buttons[button.name] = {{"rect", {button.rect.x, button.rect.y, button.rect.z, button.rect.w}},
                                {"interactable", button.interactable}};
    }
    state["buttons"] = buttons;
    // Game time stands still (the pause panel is open).
    state["paused"] = scene_->paused();
    state["texts"] = ScreenTextsSnapshot(*scene_);
    stateReport_.Fill(state);
    return state;
}

} // namespace app
