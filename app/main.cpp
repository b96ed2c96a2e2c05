// The game program: parses the command line, builds the game and runs it in a window, or headless
// with --headless. Exit status: 0 normal end, 1 a resource or store failure (or a screenshot
// that cannot be made), 2 a bad command line or script, 3 an `until` that ran out of time.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/AutoPlayer.h"
#include "app/CommandLine.h"
#include "app/GameHost.h"
#include "app/GameWindow.h"
#include "app/HeadlessRunner.h"
#include "app/Paths.h"
#include "app/Script.h"
#include "app/SoakReport.h"
#include "engine/data/LoadError.h"
#include "progress/Constants.h"

namespace {

void OnStopSignal(int) {
    app::HeadlessRunner::StopFlag().store(true);
}

bool WriteState(const std::string& path, const app::GameHost& host, std::string& error) {
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    out << host.Snapshot().dump(2) << '\n';
    out.close();
    if (!out) {
        error = path + ": the state could not be written";
        return false;
    }
    return true;
}

int Run(const app::Options& options, const char* argv0) {
    std::optional<app::Script> script;
    if (options.script) {
        app::ScriptResult loaded = app::LoadScript(*options.script);
        if (!loaded.script) {
            std::cerr << "shamble: " << loaded.error << '\n';
            return 2;
        }
        script = std::move(loaded.script);
    }

    app::GameHost::Config config;
    if (options.assetsDir) {
        config.assetsDir = *options.assetsDir;
    } else if (auto found = app::DefaultAssetsDir(argv0)) {
        config.assetsDir = *found;
    } else {
        std::cerr << "shamble: no assets folder beside the program; give one with --assets DIR\n";
        return 1;
    }
    config.dataDir = options.dataDir ? std::filesystem::path(*options.dataDir) : app::DefaultDataDir();
    bool headless = options.headless;
    using Clock = std::chrono::system_clock;
    config.seed = options.seed ? static_cast<std::uint32_t>(*options.seed)
                  : headless   ? 1u
                               : static_cast<std::uint32_t>(Clock::now().time_since_epoch().count());
    double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    config.manualClockStart = options.clock ? static_cast<double>(*options.clock) : now;
    config.tracePath = options.trace;
    config.checkScene = options.scene;
    config.screenWidth = options.screenWidth;
    config.screenHeight = options.screenHeight;
    // A window plays through the speakers and the rumble motor where the device has them.
    config.deviceOutputs = !headless;

    app::GameHost host;
    std::string error;
    std::vector<std::string> notices;
    if (!host.Start(config, error, notices)) {
        std::cerr << "shamble: " << error << '\n';
        return 1;
    }
    for (const std::string& notice : notices) {
        std::cerr << "shamble: " << notice << '\n';
    }

    // The window, or for a headless screenshot an offscreen context. Without a window the game
    // cannot be played, so that is the end; a headless run without GL still runs and writes its
    // state, and fails only for the picture it could not take.
    std::unique_ptr<app::GameWindow> window;
    bool screenshotImpossible = false;
    if (!headless) {
        window = app::GameWindow::OpenWindow(host, {options.screenWidth, options.screenHeight}, options.fps,
                                             !script.has_value(), error);
        if (!window) {
            std::cerr << "shamble: the game window cannot be opened: " << error
                      << " (--headless runs the game without one)\n";
            return 1;
        }
    } else if (options.screenshot) {
        window = app::GameWindow::OpenOffscreen(host, {options.screenWidth, options.screenHeight}, error);
        if (!window) {
            std::cerr << "shamble: no GL context for the screenshot: " << error << '\n';
            screenshotImpossible = true;
        }
    }

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    int status = 0;
    try {
        if (options.level) {
            game::Constants::SetGameLevel(*options.level);
        }
        // The runner listens from the first load on, so that `until scene` sees it too.
        std::optional<app::AutoPlayer> autoplayer;
        if (options.autoplay) {
            autoplayer.emplace(host);
        }
        app::HeadlessRunner runner(host,
                                   {options.fps, options.seconds, autoplayer ? &*autoplayer : nullptr,
                                    options.levels, window && window->isWindow() ? window.get() : nullptr});
        std::optional<app::SoakReport> soak;
        if (options.soakReport) {
            soak.emplace(host, *options.soakReport, std::cout);
        }
        host.scene().LoadScene(options.scene);
        host.scene().FlushSceneLoad();

        std::string message;
        app::HeadlessRunner::Outcome outcome = runner.Run(script ? &*script : nullptr, message);
        if (soak) {
            soak->Finish();
        }
        switch (outcome) {
        case app::HeadlessRunner::Outcome::Finished:
            break;
        case app::HeadlessRunner::Outcome::ScriptError:
            std::cerr << "shamble: " << message << '\n';
            status = 2;
            break;
        case app::HeadlessRunner::Outcome::UntilTimeout:
            std::cerr << "shamble: " << message << '\n';
            status = 3;
            break;
        }
    } catch (const engine::LoadError& loadError) {
        std::cerr << "shamble: " << loadError.what() << '\n';
        status = 1;
    }

    if (options.screenshot) {
        if (screenshotImpossible) {
            status = status == 0 ? 1 : status;
        } else if (window && !window->Screenshot(*options.screenshot, error)) {
            std::cerr << "shamble: " << error << '\n';
            status = status == 0 ? 1 : status;
        }
    }
    if (window) {
        window->ReportStats();
    }
    if (options.state && !WriteState(*options.state, host, error)) {
        std::cerr << "shamble: " << error << '\n';
        status = status == 0 ? 1 : status;
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    app::CommandLineResult parsed = app::ParseCommandLine(argc, argv);
    if (!parsed.options) {
        std::cerr << "shamble: " << parsed.error << "\n\n" << app::UsageText();
        return 2;
    }
    if (parsed.options->help) {
        std::cout << app::UsageText();
        return 0;
    }
    if (parsed.options->version) {
        std::cout << "shamble " << SHAMBLE_VERSION << '\n';
        return 0;
    }
    return Run(*parsed.options, argv[0]);
}
