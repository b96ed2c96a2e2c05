// The game program: parses the command line, builds the game and runs it in a window, or headless
// with --headless. The exit statuses are app::ExitCode's.
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>

#include "app/AssetsStamp.h"
#include "app/AutoPlayer.h"
#include "app/CommandLine.h"
#include "app/GameHost.h"
#include "app/GameLoop.h"
#include "app/GameWindow.h"
#include "app/Paths.h"
#include "app/Recorder.h"
#include "app/ReplayCheck.h"
#include "app/Script.h"
#include "app/SoakReport.h"
#include "app/Status.h"
#include "app/StopSignals.h"
#include "engine/data/LoadError.h"
#include "progress/Constants.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

using app::ExitCode;
using app::Status;

#ifdef __EMSCRIPTEN__
constexpr bool kBrowser = true;
#else
constexpr bool kBrowser = false;
#endif

void Say(const std::string& message) {
    std::cerr << "shamble: " << message << '\n';
}

// The replay's fresh copy of the recorded store, removed when the program ends.
struct TemporaryFolder {
    std::filesystem::path path;
    TemporaryFolder() = default;
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() {
        if (!path.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
};

// The program's steps, in the order Run takes them. Each step that can fail returns its status;
// every failure is said as it comes and the first one decides the exit status. A headless run
// without GL for its screenshot still plays, and the closing steps (screenshot, state) run after
// a failed play too.
class Program {
public:
    Program(const app::Options& options, const char* argv0) : options_(options), argv0_(argv0) {}

    int Run() {
        if (!Begin()) {
            return ExitStatus();
        }
        Note(Play());
        End();
        return ExitStatus();
    }

    // The steps up to the first frame; false when the run ends before it (the status says why).
    bool Begin() {
        if (!Note(FindAssets()) || !Note(OpenReplay()) || !Note(OpenScript()) || !Note(StartHost())) {
            return false;
        }
        if (!Note(OpenScreen()) && !options_.headless) {
            return false;
        }
        app::InstallStopSignals();
        if (!Note(StartPlay())) {
            End();
            return false;
        }
        return true;
    }

    // The steps after the last frame.
    void End() {
        if (soak_) {
            soak_->Finish();
            soak_.reset();
        }
        app::DisarmStopDeadline();
        Finish();
    }

    // Whether the frames are the browser's to call, one per display frame (StepFrame), rather
    // than the loop's: a window without a script in the browser.
    bool BrowserDrivesFrames() const {
#ifdef __EMSCRIPTEN__
        return window_ && window_->isWindow() && !script_;
#else
        return false;
#endif
    }

    // One frame of a run the browser drives; false once the run has ended (End has run).
    bool StepFrame() {
        bool more = false;
        try {
            more = loop_->Step();
        } catch (const engine::LoadError& loadError) {
            Note(Status::Fail(ExitCode::Failure, loadError.what()));
        }
        if (!more) {
            End();
        }
        return more;
    }

    // The state snapshot of this moment, as --state writes it.
    std::string State() const {
        return host_.Snapshot().dump(2);
    }

    // Ends the --record recording now (its files closed and complete); false with the reason.
    bool FinishRecording(std::string& error) {
        return recorder_.Close(error);
    }

    int ExitStatus() const {
        return static_cast<int>(exit_);
    }

    // The frames of the run, one after another (Begin first, End after).
    Status Play() try { return loop_->Run(script_.get()); } catch (const engine::LoadError& loadError) {
        return Status::Fail(ExitCode::Failure, loadError.what());
    }

    // Says a failure and keeps the first one's exit status; whether the step went well.
    bool Note(const Status& status) {
        if (status.ok()) {
            return true;
        }
        Say(status.message());
        if (exit_ == ExitCode::Ok) {
            exit_ = status.code();
        }
        return false;
    }

private:
    Status FindAssets() {
        if (options_.assetsDir) {
            assets_ = *options_.assetsDir;
        } else if (auto found = app::DefaultAssetsDir(argv0_)) {
            assets_ = *found;
        } else {
            return Status::Fail(ExitCode::Failure,
                                "no assets folder beside the program; give one with --assets DIR");
        }
        return Status::Ok();
    }

    // The version and assets stamp a recording is made with and a replay is checked against.
    Status StampRun(std::string& stamp) const {
        std::string error;
        std::optional<std::string> found = app::StampAssets(assets_, error);
        if (!found) {
            return Status::Fail(ExitCode::Failure, error);
        }
        stamp = *found;
        return Status::Ok();
    }

    // --replay: the recorded run's own settings and script, headless, on a fresh copy of its store.
    // A recording of another version or other assets is said first (and refused with --strict).
    Status OpenReplay() {
        if (!options_.replay) {
            return Status::Ok();
        }
        const std::filesystem::path dir(*options_.replay);
        replay_.emplace();
        if (Status read = app::Recorder::ReadRun(dir, *replay_); !read.ok()) {
            return read;
        }
        std::string stamp;
        if (Status stamped = StampRun(stamp); !stamped.ok()) {
            return stamped;
        }
        std::string differs;
        auto either = [](const std::string& text) { return text.empty() ? std::string("unknown") : text; };
        if (replay_->version != SHAMBLE_VERSION) {
            differs = "was made by version " + either(replay_->version) + ", this is " + SHAMBLE_VERSION;
        }
        if (replay_->assets != stamp) {
            differs += (differs.empty() ? "was made with other assets (" : " and with other assets (") +
                       either(replay_->assets) + ", these are " + stamp + ")";
        }
        if (!differs.empty()) {
            std::string message = (dir / "run.json").string() + ": the recording " + differs;
            if (options_.strict) {
                return Status::Fail(ExitCode::BadInput,
                                    message +
                                        "; --strict replays only a recording of this version and assets");
            }
            Say(message + ": the replay may differ from the recorded run");
        }
        if (Status copied = app::Recorder::CopyStore(dir, replayStore_.path); !copied.ok()) {
            return copied;
        }
        std::string error;
        script_ = app::OpenStreamedScript((dir / "script.txt").string(), error);
        if (!script_) {
            return Status::Fail(ExitCode::Failure, error);
        }
        replayChecked_ = replayCheck_.Open(dir / "recorded-trace.jsonl");
        options_.headless = true;
        options_.script.reset();
        options_.dataDir = replayStore_.path.string();
        options_.seed = replay_->seed;
        options_.screenWidth = replay_->screenWidth;
        options_.screenHeight = replay_->screenHeight;
        options_.fps = replay_->fps;
        options_.level = replay_->level;
        options_.scene = replay_->scene;
        options_.autoplay = false;
        return Status::Ok();
    }

    // The script is read (a file whole, so that a bad line stops the program before it starts).
    Status OpenScript() {
        if (!options_.script) {
            return Status::Ok();
        }
        std::string error;
        script_ = app::OpenScript(*options_.script, error, &app::GameLoop::StopFlag());
        return script_ ? Status::Ok() : Status::Fail(ExitCode::BadInput, error);
    }

    app::GameHost::Config HostConfig(const std::filesystem::path& assets) {
        dataDir_ = options_.dataDir ? std::filesystem::path(*options_.dataDir) : app::DefaultDataDir();
        app::GameHost::Config config;
        config.assetsDir = assets;
        config.dataDir = dataDir_;
        using Clock = std::chrono::system_clock;
        config.seed = options_.seed ? static_cast<std::uint32_t>(*options_.seed)
                      : options_.headless
                          ? 1u
                          : static_cast<std::uint32_t>(Clock::now().time_since_epoch().count());
        double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
        config.manualClockStart = replay_          ? replay_->clock
                                  : options_.clock ? static_cast<double>(*options_.clock)
                                                   : now;
        config.tracePath = options_.trace;
        config.checkScene = options_.scene;
        config.level = options_.level;
        config.screenWidth = options_.screenWidth;
        config.screenHeight = options_.screenHeight;
        // A window plays through the speakers and the rumble motor where the device has them.
        config.deviceOutputs = !options_.headless;
        return config;
    }

    // The services, the store and the trace.
    Status StartHost() {
        app::GameHost::Config config = HostConfig(assets_);
        seed_ = config.seed;
        // The store is copied before the game opens it: the recording starts from it as it was.
        if (options_.record) {
            if (Status stamped = StampRun(recordStamp_); !stamped.ok()) {
                return stamped;
            }
            if (Status opened = recorder_.Open(*options_.record, config.dataDir); !opened.ok()) {
                return opened;
            }
        }
        Status started = host_.Start(config);
        if (started.ok() && replay_ && host_.manualClock()) {
            host_.manualClock()->SetFixedOffset(replay_->localOffset);
        }
        for (const std::string& notice : host_.notices()) {
            Say(notice);
        }
        return started;
    }

    // The window, or for a headless screenshot an offscreen context. Without a window the game
    // cannot be played, so that is the end; a headless run without GL still runs and writes its
    // state, and fails only for the picture it could not take.
    Status OpenScreen() {
        std::string error;
        glm::ivec2 size{options_.screenWidth, options_.screenHeight};
        if (!options_.headless) {
            // The window as it was last time, unless the command line says otherwise. (In the
            // browser the page sizes the canvas, and nothing is kept.)
            app::WindowSettings look;
            if (!kBrowser) {
                std::string note;
                look = app::WindowSettings::Load(dataDir_, note);
                if (!note.empty()) {
                    host_.log().Write(note);
                }
            }
            if (options_.screenGiven) {
                look.width = size.x;
                look.height = size.y;
            }
            look.fullscreen = options_.fullscreen.value_or(look.fullscreen);
            window_ = app::GameWindow::OpenWindow(host_, look, options_.fps, script_ == nullptr, error);
            if (!window_) {
                return Status::Fail(ExitCode::Failure, "the game window cannot be opened: " + error +
                                                           " (--headless runs the game without one)");
            }
            host_.OpenDeviceOutputs();
            for (const std::string& notice : host_.deviceNotices()) {
                std::cerr << notice << '\n';
            }
        } else if (options_.screenshot) {
            window_ = app::GameWindow::OpenOffscreen(host_, size, error);
            if (!window_) {
                return Status::Fail(ExitCode::Failure, "no GL context for the screenshot: " + error);
            }
        }
        return Status::Ok();
    }

    // The level to play, the loop and the first scene.
    Status StartPlay() try {
        if (options_.record) {
            app::RecordedRun run;
            run.seed = seed_;
            run.screenWidth = host_.input().screenSize().x;
            run.screenHeight = host_.input().screenSize().y;
            run.fps = options_.fps;
            run.level = options_.level;
            run.scene = options_.scene;
            run.version = SHAMBLE_VERSION;
            run.assets = recordStamp_;
            std::string error;
            if (!recorder_.Attach(host_, run, error)) {
                return Status::Fail(ExitCode::Failure, error);
            }
        }
        if (replayChecked_) {
            replayCheck_.Attach(host_.trace());
        }
        if (options_.level) {
            game::Constants::SetGameLevel(*options_.level);
        } else if (host_.levelCount() > 0) {
            // Assets without a map (a scene of its own, never the game's) have no cycle to wrap to.
            game::Constants::WrapStoredLevel();
        }
        if (options_.autoplay) {
            autoplayer_.emplace(host_, *app::AutoPlayer::StrategyNamed(options_.strategy));
        }
        // The loop listens from the first load on, so that `until scene` sees it too.
        loop_.emplace(host_, app::GameLoop::Settings{
                                 options_.fps, options_.seconds, autoplayer_ ? &*autoplayer_ : nullptr,
                                 options_.levels, window_ && window_->isWindow() ? window_.get() : nullptr});
        if (options_.soakReport) {
            soak_.emplace(host_, *options_.soakReport, std::cout);
        }
        host_.scene().LoadScene(options_.scene);
        host_.scene().FlushSceneLoad();
        if (BrowserDrivesFrames()) {
            loop_->Start();
        }
        return Status::Ok();
    } catch (const engine::LoadError& loadError) {
        return Status::Fail(ExitCode::Failure, loadError.what());
    }

    // The screenshot, the frame figures, the state and the trace's end.
    void Finish() {
        std::string error;
        if (options_.screenshot && window_ && !window_->Screenshot(*options_.screenshot, error)) {
            Note(Status::Fail(ExitCode::Failure, error));
        }
        if (window_) {
            window_->ReportStats();
        }
        // How the window was is remembered for the next start; a settings file that cannot be
        // written costs the player nothing of the game, so the run's status stays as it is.
        if (!kBrowser && window_ && window_->isWindow() && !window_->settings().Save(dataDir_, error)) {
            Say(error);
        }
        if (!recorder_.Close(error)) {
            Note(Status::Fail(ExitCode::Failure, error));
        }
        if (options_.state) {
            Note(WriteState(*options_.state));
        }
        host_.trace().Close();
        if (!host_.trace().writeError().empty()) {
            Note(Status::Fail(ExitCode::Failure, host_.trace().writeError()));
        }
        if (replayChecked_) {
            std::string verdict;
            if (Note(replayCheck_.Finish(verdict))) {
                Say(verdict);
            }
        }
    }

    Status WriteState(const std::string& path) const {
        std::ofstream out(path, std::ios::out | std::ios::trunc);
        if (!out) {
            return Status::Fail(ExitCode::Failure,
                                path + ": the state cannot be written: " + std::strerror(errno));
        }
        out << host_.Snapshot().dump(2) << '\n';
        out.close();
        if (!out) {
            return Status::Fail(ExitCode::Failure,
                                path + ": the state could not be written: " + std::strerror(errno));
        }
        return Status::Ok();
    }

    app::Options options_;
    std::filesystem::path assets_;
    // The data folder of the run (the store, the window's settings).
    std::filesystem::path dataDir_;
    std::optional<app::RecordedRun> replay_;
    app::ReplayCheck replayCheck_;
    bool replayChecked_ = false;
    std::string recordStamp_;
    // Goes before the host, so that the store is closed before its folder is removed.
    TemporaryFolder replayStore_;
    app::Recorder recorder_;
    // The seed the run started with (time-based in a window without --seed).
    std::uint32_t seed_ = 1;
    const char* argv0_;
    ExitCode exit_ = ExitCode::Ok;
    std::unique_ptr<app::ScriptSource> script_;
    app::GameHost host_;
    // The built-in player lives until the state is written: the state lists its levels.
    std::optional<app::AutoPlayer> autoplayer_;
    // Goes before the host: it takes the renderer out of the host's scene.
    std::unique_ptr<app::GameWindow> window_;
    // The run's loop and the soak report over it, from the first scene load on.
    std::optional<app::GameLoop> loop_;
    std::optional<app::SoakReport> soak_;
};

#ifdef __EMSCRIPTEN__
// The browser's run: it outlives main(), which returns to the browser once the first frame is
// set up; the browser then calls BrowserFrame once per display frame (requestAnimationFrame:
// none while the tab is hidden).
Program* browserProgram = nullptr;

void BrowserFrame(void*) {
    if (browserProgram != nullptr && !browserProgram->StepFrame()) {
        emscripten_cancel_main_loop();
        std::cout << "shamble: the game has ended (exit status " << browserProgram->ExitStatus() << ")"
                  << std::endl;
    }
}
#endif

} // namespace

#ifdef __EMSCRIPTEN__
// What the page and its tools call (docs/web.md).
extern "C" {

// The state snapshot of this moment as JSON (the --state file's object); valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* shamble_state(void) {
    static std::string state;
    state = browserProgram != nullptr ? browserProgram->State() : std::string("null");
    return state.c_str();
}

// Closes the --record recording's files so that the page can take the folder; the run goes on
// unrecorded.
EMSCRIPTEN_KEEPALIVE void shamble_record_finish(void) {
    std::string error;
    if (browserProgram != nullptr && !browserProgram->FinishRecording(error)) {
        Say(error);
    }
}

} // extern "C"
#endif

int main(int argc, char** argv) {
    // Before anything is opened: a file that reaches the size limit fails its write instead.
    app::IgnoreFileSizeSignal();
    app::CommandLineResult parsed = app::ParseCommandLine(argc, argv);
    if (!parsed.options) {
        std::cerr << "shamble: " << parsed.error << "\n\n" << app::UsageText();
        return static_cast<int>(ExitCode::BadInput);
    }
    if (parsed.options->help) {
        std::cout << app::UsageText();
        return static_cast<int>(ExitCode::Ok);
    }
    if (parsed.options->version) {
        std::cout << "shamble " << SHAMBLE_VERSION << '\n';
        return static_cast<int>(ExitCode::Ok);
    }
#ifdef __EMSCRIPTEN__
    browserProgram = new Program(*parsed.options, argv[0]);
    if (!browserProgram->Begin()) {
        return browserProgram->ExitStatus();
    }
    if (browserProgram->BrowserDrivesFrames()) {
        // fps 0: the browser's display frames; main() unwinds here and the runtime stays.
        emscripten_set_main_loop_arg(BrowserFrame, nullptr, 0, 1);
    }
    browserProgram->Note(browserProgram->Play());
    browserProgram->End();
    return browserProgram->ExitStatus();
#else
    return Program(*parsed.options, argv[0]).Run();
#endif
}
