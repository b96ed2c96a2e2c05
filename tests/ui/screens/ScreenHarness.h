#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analytics/PublishSDKManager.h"
#include "app/GameHost.h"
#include "engine/core/Scene.h"
#include "engine/input/Controls.h"
#include "engine/prefs/MemoryPrefs.h"
#include "level/LevelScreens.h"
#include "ui/framework/ContextManager.h"
#include "ui/framework/Singleton.h"
#include "ui/framework/UIManager.h"

namespace game::test {

// The device's language for a scope, as the desktop reads it: LANG set, LC_ALL and LC_MESSAGES
// unset; the environment is put back afterwards. A harness made inside it plays in that language.
class LanguageScope {
public:
    explicit LanguageScope(const char* lang) {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        setenv("LANG", lang, 1);
    }
    ~LanguageScope() {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) {
                setenv(kNames[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
    }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    static constexpr const char* kNames[] = {"LANG", "LC_ALL", "LC_MESSAGES"};
    std::vector<std::optional<std::string>> saved_;
};

// The game scene with the shipped assets and screens, run in-process on an in-memory store that
// the test fills first. Taps go through the input as a finger would; the trace is kept.
class ScreenHarness {
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr double kClock = 1700000000.0;

    // The screen is 540 x 960 pixels unless given.
    explicit ScreenHarness(const std::function<void(engine::MemoryPrefs&)>& fill = {},
                           glm::ivec2 screen = {540, 960}) {
        if (fill) {
            fill(prefs);
        }
        PublishSDKManager::ClearPending();
        app::GameHost::Config config;
        config.assetsDir = std::string(SHAMBLE_SOURCE_DIR) + "/assets";
        config.manualClockStart = kClock;
        config.prefsOverride = &prefs;
        config.screenWidth = screen.x;
        config.screenHeight = screen.y;
        app::Status status = host.Start(config);
        EXPECT_TRUE(status.ok()) << status.message();
        listener = host.trace().AddListener([this](const engine::Trace::Record& r) { records.push_back(r); });
        host.scene().LoadScene("MyGame");
        host.scene().FlushSceneLoad();
        Frames(1);
    }
    ~ScreenHarness() {
        host.trace().RemoveListener(listener);
        Singleton<ContextManager>::Destroy();
        Singleton<UIManager>::Destroy();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            host.RunFrame(kFrame);
        }
    }
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    // The button as Controls lists it now, or nullptr when it is not on screen.
    std::unique_ptr<engine::Controls::Button> Listed(const std::string& name) {
        for (const engine::Controls::Button& button : host.controls().ButtonsOnScreen()) {
            if (button.name == name) {
                return std::make_unique<engine::Controls::Button>(button);
            }
        }
        return nullptr;
    }
    // The button once it is on screen (screens slide in when they open), at most `seconds`.
    std::unique_ptr<engine::Controls::Button> WaitListed(const std::string& name, double seconds = 1.0) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            if (auto button = Listed(name)) {
                return button;
            }
            Frames(1);
        }
        return Listed(name);
    }
    // A tap at the centre of a button on screen: down in one frame, up in the next.
    void Tap(const std::string& name) {
        auto button = WaitListed(name);
        ASSERT_NE(button, nullptr) << name << " is not on screen";
        glm::vec2 centre{button->rect.x + button->rect.z * 0.5f, button->rect.y + button->rect.w * 0.5f};
        host.input().FingerDown(0, centre);
        Frames(1);
        host.input().FingerUp(0);
        Frames(1);
    }
    // Runs frames until the button is on screen and tappable, at most `seconds`.
    void WaitFor(const std::string& name, double seconds = 6.0) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            if (auto button = Listed(name); button && button->interactable) {
                return;
            }
            Frames(1);
        }
        ADD_FAILURE() << name << " did not become tappable";
    }

    engine::Scene& scene() { return host.scene(); }
    ContextManager& stack() { return *Singleton<ContextManager>::Instance(); }
    template <class T> T& View(const UIType& type) {
        return *Singleton<UIManager>::Instance()->GetSingleUI(type).GetComponent<T>();
    }
    // The trace records of one kind since the harness started (or since Clear).
    std::vector<engine::Trace::Record> Of(const std::string& kind) const {
        std::vector<engine::Trace::Record> found;
        for (const engine::Trace::Record& r : records) {
            if (r["kind"] == kind) {
                found.push_back(r);
            }
        }
        return found;
    }
    std::vector<std::string> Sounds() const {
        std::vector<std::string> clips;
        for (const auto& r : Of("sound")) {
            clips.push_back(r["clip"].get<std::string>());
        }
        return clips;
    }
    void Clear() { records.clear(); }

    engine::MemoryPrefs prefs;
    app::GameHost host;
    std::vector<engine::Trace::Record> records;
    int listener = 0;
};

} // namespace game::test
