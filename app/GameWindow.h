#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "app/FrameHooks.h"
#include "app/FrameTimes.h"
#include "app/WindowSettings.h"

namespace engine {
class GlRenderer;
class SdlInput;
class SdlWindow;
} // namespace engine

namespace app {

class GameHost;

// The game on the screen: the SDL window with its GL context, the renderer as one of the
// scene's systems, and the mouse and touches read into the host's input before every frame.
// In a window without a script the frames take the real time between them, at most
// kMaxFrameSeconds, and are paced to --fps when the driver gives no vsync; with a script every
// frame has the fixed frame time, so a script plays as it does headless.
//
// The window also does what the window's own keys ask (SdlInput): F11 and Alt+Enter switch full
// screen; it reads game controllers, plugged in before or while the game runs; and it mutes the
// sound while it has no focus (the level pauses through the input, ScreenKeys).
//
// A headless run that wants a --screenshot opens the offscreen kind instead: a GL context and a
// renderer that draws only when asked, never to a window.
//
// Destroy it before the host: it takes the renderer out of the host's scene.
class GameWindow final : public FrameHooks {
public:
    // The longest frame time a window frame gets: a stall (a dragged window, a debugger) does
    // not throw the crowd across the track. Seconds.
    static constexpr float kMaxFrameSeconds = 0.1f;

    // A window of `look`'s size (inside the display's usable area) titled "shamble", full screen
    // when `look` says so; nullptr with the reason.
    static std::unique_ptr<GameWindow> OpenWindow(GameHost& host, const WindowSettings& look, int fps,
                                                  bool realTime, std::string& error);
    // An offscreen context for screenshots of headless runs; nullptr with the reason.
    static std::unique_ptr<GameWindow> OpenOffscreen(GameHost& host, glm::ivec2 size, std::string& error);
    ~GameWindow() override;
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    bool BeforeFrame(float& seconds) override;
    void AfterFrame() override;
    bool realTime() const override { return realTime_; }
    bool isWindow() const { return input_ != nullptr; }
    // How the window is now, to be remembered: full screen or not, and its size as a window.
    WindowSettings settings() const;

    // Draws the scene as it stands into a PNG of the screen's size.
    bool Screenshot(const std::filesystem::path& path, std::string& error);
    // With SHAMBLE_FRAME_STATS set: a line of frame-time figures for the run so far, on
    // standard error (the performance notes quote them).
    void ReportStats() const;

private:
    using Clock = std::chrono::steady_clock;
    GameWindow(GameHost& host);
    bool Build(bool window, glm::ivec2 size, std::string& error);
    // The window's keys and focus after the events of a frame.
    void FollowWindowKeys();

    GameHost& host_;
    std::unique_ptr<engine::SdlWindow> window_;
    std::unique_ptr<engine::GlRenderer> renderer_;
    std::unique_ptr<engine::SdlInput> input_;
    bool realTime_ = false;
    Clock::duration period_{};
    Clock::time_point lastFrame_{};
    Clock::time_point nextFrame_{};
    Clock::time_point frameStart_{};
    bool firstFrame_ = true;
    bool muted_ = false;

    // Frame figures: the time between frame starts, and inside a frame the update, the drawing
    // (gathering and issuing) and the swap with the pacing wait after it. Seconds.
    struct Stats {
        long frames = 0;
        long intervals = 0;
        double intervalSeconds = 0.0;
        double worstInterval = 0.0;
        double updateSeconds = 0.0;
        double drawSeconds = 0.0;
        double presentSeconds = 0.0;
    };
    Stats stats_;
    Stats titleWindow_;
    // Every frame of the run, for the median and the 95th percentile.
    FrameTimes frameTimes_;
    FrameTimes updateTimes_;
    FrameTimes drawTimes_;
    Clock::time_point titleSince_{};
};

} // namespace app
