/*
 * Opens a GL context, puts a renderer into the host's scene and wraps the frames of a run in a
 * pair of calls. BeforeFrame measures the time since the last frame, reads the input and applies
 * the window's own keys; AfterFrame swaps, waits for the frame's turn and books the times. Both
 * return at once for an offscreen context, which is told apart by having no input_. The two share
 * time points and running figures, so they must alternate, BeforeFrame first.
 */
#include "app/GameWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/GameHost.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Service.h"
#include "engine/platform/FontAtlas.h"
#include "engine/platform/GlRenderer.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/SdlWindow.h"

namespace app {
namespace {

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

#ifdef __EMSCRIPTEN__
constexpr bool kBrowser = true;
#else
constexpr bool kBrowser = false;
#endif

// In the browser the figures always go to the console when a run ends (--seconds): the page has
// no environment to ask for them.
bool StatsWanted() {
    if (kBrowser) {
        return true;
    }
    // Unset, empty or starting with 0 means no figures: "0" and "01" both turn them off, "1" turns
    // them on.
    const char* wanted = std::getenv("SHAMBLE_FRAME_STATS");
    return wanted != nullptr && *wanted != '\0' && *wanted != '0';
}

} // namespace

GameWindow::GameWindow(GameHost& host) : host_(host) {}

std::unique_ptr<GameWindow> GameWindow::OpenWindow(GameHost& host, const WindowSettings& look, int fps,
                                                   bool realTime, std::string& error) {
    std::unique_ptr<GameWindow> window(new GameWindow(host));
    window->realTime_ = realTime;
    // The rate divides here, so it must be above zero; 60 gives a period of about 16.67 ms.
    window->period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    if (!window->Build(true, {look.width, look.height}, error)) {
        return nullptr;
    }
    if (look.fullscreen) {
        std::string why;
        // A refused full screen is no failure: the reason is logged and the game goes on in its
        // window.
        if (!window->window_->SetFullscreen(true, why)) {
            host.log().Write("GameWindow: " + why);
        }
        // Build stored the size of the plain window, which going full screen may have changed.
        host.input().SetScreenSize(window->window_->drawableSize());
    }
    return window;
}

WindowSettings GameWindow::settings() const {
    WindowSettings now;
    if (window_) {
        // Asks for the windowed size, not the present one, so that a full-screen run still
        // remembers the size to go back to.
        glm::ivec2 size = window_->windowedSize();
        now.fullscreen = window_->fullscreen();
        now.width = size.x;
        now.height = size.y;
    }
    return now;
}

void GameWindow::FollowWindowKeys() {
    if (input_->TakeFullscreenToggle()) {
        std::string why;
        if (!window_->SetFullscreen(!window_->fullscreen(), why)) {
            host_.log().Write("GameWindow: " + why);
        }
    }
    // Away from the window the game is silent; the sound comes back with the focus.
    bool mute = !host_.input().focused();
    // The audio device hears of changes alone, and a run without a device skips the call.
    if (mute != muted_) {
        muted_ = mute;
        if (engine::AudioDevice* audio = engine::Service<engine::AudioDevice>::TryGet()) {
            audio->SetMuted(mute);
        }
    }
}

std::unique_ptr<GameWindow> GameWindow::OpenOffscreen(GameHost& host, glm::ivec2 size, std::string& error) {
    std::unique_ptr<GameWindow> window(new GameWindow(host));
    if (!window->Build(false, size, error)) {
        return nullptr;
    }
    return window;
}

bool GameWindow::Build(bool window, glm::ivec2 size, std::string& error) {
    using Kind = engine::SdlWindow::Kind;
    window_ = engine::SdlWindow::Open(window ? Kind::Window : Kind::Offscreen, size, "shamble", error);
    if (!window_) {
        return false;
    }
    renderer_ = engine::GlRenderer::Create(host_.scene(), engine::FontAtlas::ChosenFontPath(), error);
    if (!renderer_) {
        return false;
    }
    if (window) {
        input_ = std::make_unique<engine::SdlInput>(host_.input(), &host_.keyboard());
        std::string why;
        if (!input_->OpenControllers(why)) {
            host_.log().Write("GameWindow: " + why);
        }
        renderer_->SetDrawToWindow(true);
        host_.input().SetScreenSize(window_->drawableSize());
    }
    // Comes after the failing returns, so a renderer that exists is also in the scene; the
    // destructor relies on that when it takes the system out.
    host_.scene().AddSystem(*renderer_);
    return true;
}

GameWindow::~GameWindow() {
    if (renderer_) {
        host_.scene().RemoveSystem(*renderer_);
    }
    // GL objects go while their context is still there.
    renderer_.reset();
    input_.reset();
    window_.reset();
}

bool GameWindow::BeforeFrame(float& seconds) {
    if (!input_) {
        return true;
    }
    Clock::time_point now = Clock::now();
    // The first frame has none before it to measure from: it keeps the caller's frame time and
    // adds no interval.
    if (firstFrame_) {
        nextFrame_ = now;
        titleSince_ = now;
        firstFrame_ = false;
    } else {
        double frame = Seconds(now - lastFrame_);
        if (realTime_) {
            // A stall of 0.25 s moves the game on by 0.1 s, while the figures below count the full
            // 0.25 s.
            seconds = std::min(static_cast<float>(frame), kMaxFrameSeconds);
        }
        for (Stats* s : {&stats_, &titleWindow_}) {
            ++s->intervals;
            s->intervalSeconds += frame;
            s->worstInterval = std::max(s->worstInterval, frame);
        }
        frameTimes_.Add(frame);
    }
    lastFrame_ = now;
    bool open = input_->Pump(window_->windowSize(), window_->drawableSize(), Seconds(now.time_since_epoch()));
    FollowWindowKeys();
    // Set after the events and the full-screen key, since either may have changed the size this
    // frame is drawn at.
    host_.input().SetScreenSize(window_->drawableSize());
    frameStart_ = Clock::now();
    return open;
}

void GameWindow::AfterFrame() {
    if (!input_) {
        return;
    }
    // Taken before the swap, which may block for vsync: the time up to here is the frame's work,
    // the time after it is present and wait.
    Clock::time_point ran = Clock::now();
    window_->Swap();
#ifndef __EMSCRIPTEN__
    // Without vsync (or faster than --fps) the frame waits for its turn. In the browser the
    // display's frames pace the game and a wait would only hold the page up.
    nextFrame_ += period_;
    Clock::time_point now = Clock::now();
    if (now < nextFrame_) {
        std::this_thread::sleep_until(nextFrame_);
    } else if (now - nextFrame_ > period_) {
        // More than one period late, the schedule starts again from now; otherwise frames would
        // rush without a wait until they caught up. At 60 fps a delay of 10 ms is made up, one of
        // 40 ms is dropped.
        nextFrame_ = now;
    }
#endif
    double draw = renderer_->lastDrawSeconds();
    double inFrame = Seconds(ran - frameStart_);
    for (Stats* s : {&stats_, &titleWindow_}) {
        ++s->frames;
        s->drawSeconds += draw;
        // Drawing happens inside the frame, so the update is the rest: 9 ms in the frame with 4 ms
        // of drawing counts 5 ms. The floor at zero covers two separate measurements that disagree
        // slightly.
        s->updateSeconds += std::max(0.0, inFrame - draw);
        s->presentSeconds += Seconds(Clock::now() - ran);
    }
    updateTimes_.Add(std::max(0.0, inFrame - draw));
    drawTimes_.Add(draw);
    // Once a second, the frame rate in the title (on the desktop: the page has its own).
    if (!kBrowser && Clock::now() - titleSince_ >= std::chrono::seconds(1) &&
        titleWindow_.intervalSeconds > 0.0) {
        char title[64];
        std::snprintf(title, sizeof title, "shamble - %.0f fps",
                      static_cast<double>(titleWindow_.intervals) / titleWindow_.intervalSeconds);
        window_->SetTitle(title);
        // Starting the count afresh makes the title show the last second, not the whole run: 62
        // intervals over 1.033 s read as 60 fps.
        titleWindow_ = Stats{};
        titleSince_ = Clock::now();
    }
}

bool GameWindow::Screenshot(const std::filesystem::path& path, std::string& error) {
    return renderer_->DrawToPng(host_.input().screenSize(), path, error);
}

void GameWindow::ReportStats() const {
    if (!StatsWanted() || stats_.intervals == 0) {
        return;
    }
    // Work inside frames is averaged over frames, the time between them over intervals; the counts
    // are separate because the first frame has no interval.
    double n = static_cast<double>(stats_.frames);
    double intervals = static_cast<double>(stats_.intervals);
    std::fprintf(
        stderr,
        "shamble: frames %ld, %.1f fps, frame %.2f ms (median %.2f, p95 %.2f, worst %.1f), update %.2f ms "
        "(median %.2f, p95 %.2f), draw %.2f ms (median %.2f, p95 %.2f), present and wait %.2f ms, "
        "driver %s, vsync %s\n",
        stats_.frames, intervals / stats_.intervalSeconds, 1000.0 * stats_.intervalSeconds / intervals,
        1000.0 * frameTimes_.Percentile(0.5), 1000.0 * frameTimes_.Percentile(0.95),
        1000.0 * stats_.worstInterval, 1000.0 * stats_.updateSeconds / n,
        1000.0 * updateTimes_.Percentile(0.5), 1000.0 * updateTimes_.Percentile(0.95),
        1000.0 * stats_.drawSeconds / n, 1000.0 * drawTimes_.Percentile(0.5),
        1000.0 * drawTimes_.Percentile(0.95), 1000.0 * stats_.presentSeconds / n, window_->driver().c_str(),
        window_->vsync() ? "on" : "off");
}

} // namespace app
