// Fuzzes the headless scripts with arbitrary text: the parser, and then the runner that plays an
// accepted script on the game scene (finger reports, taps, waits for events, the device clock),
// for at most a few seconds of game time. Besides the sanitizers' findings, it checks what the
// runner relies on for every script the parser accepts: numbers are finite, durations and frame
// counts are not negative, line numbers point into the text, and the names that the runner looks
// up are single words; and that a script the runner refuses, or an `until` that runs out, is
// reported with the file and the line.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <string>
#include <utility>
#include <vector>

#include "app/GameHost.h"
#include "app/GameLoop.h"
#include "app/Script.h"
#include "engine/core/Scene.h"
#include "engine/data/LoadError.h"
#include "engine/prefs/MemoryPrefs.h"

namespace {

[[noreturn]] void Broken(const app::ScriptCommand& command, const char* what) {
    std::fprintf(stderr, "accepted line %d (%.*s): %s\n", command.line,
                 static_cast<int>(app::ScriptCommandName(command.kind).size()),
                 app::ScriptCommandName(command.kind).data(), what);
    std::abort();
}

int LineCount(std::string_view text) {
    int lines = 1;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

bool IsWord(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '#') {
            return false;
        }
    }
    return true;
}

// Game seconds a script may play: long enough to reach the home screen's buttons, the level
// start and a few gates, short enough to keep the run fast.
constexpr double kSecondsLimit = 3.0;
constexpr int kFps = 30;

// The game, started once for the whole run on a store in memory; every script plays on a fresh
// load of the game scene.
class Game {
public:
    Game() {
        app::GameHost::Config config;
        config.assetsDir = SHAMBLE_ASSETS_DIR;
        config.manualClockStart = 1700000000.0;
        config.prefsOverride = &prefs_;
        if (app::Status status = host_.Start(config); !status.ok()) {
            std::fprintf(stderr, "the game host does not start: %s\n", status.message().c_str());
            std::abort();
        }
    }

    void Play(app::Script script) {
        prefs_ = engine::MemoryPrefs();
        app::GameLoop::StopFlag().store(false);
        app::GameLoop loop(host_, {kFps, kSecondsLimit, nullptr, std::nullopt, nullptr});
        app::ParsedScript source(std::move(script));
        app::Status status = app::Status::Ok();
        try {
            host_.scene().LoadScene("MyGame");
            host_.scene().FlushSceneLoad();
            status = loop.Run(&source);
        } catch (const engine::LoadError& error) {
            std::fprintf(stderr, "the shipped game stopped on a load error: %s\n", error.what());
            std::abort();
        }
        if (!status.ok() && status.message().rfind("fuzz.txt:", 0) != 0) {
            std::fprintf(stderr, "a script error or timeout without the file and line: %s\n",
                         status.message().c_str());
            std::abort();
        }
        engine::Scene& scene = host_.scene();
        std::vector<engine::Transform*> roots = scene.roots();
        for (engine::Transform* root : roots) {
            scene.Destroy(root->gameObject());
        }
        host_.RunFrame(0.0f);
    }

private:
    engine::MemoryPrefs prefs_;
    app::GameHost host_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    app::ScriptResult result = app::ParseScript(text, "fuzz.txt");
    if (!result.script) {
        if (result.error.rfind("fuzz.txt:", 0) != 0) {
            std::fprintf(stderr, "error without the file name: %s\n", result.error.c_str());
            std::abort();
        }
        return 0;
    }
    const int lines = LineCount(text);
    int previousLine = 0;
    for (const app::ScriptCommand& command : result.script->commands) {
        using K = app::ScriptCommandKind;
        if (command.line <= previousLine || command.line > lines) {
            Broken(command, "line number out of order or past the end");
        }
        previousLine = command.line;
        if (!std::isfinite(command.seconds) || !std::isfinite(command.x) || !std::isfinite(command.y) ||
            !std::isfinite(command.distance)) {
            Broken(command, "a number that is not finite");
        }
        if (command.kind != K::Clock && command.seconds < 0.0) {
            Broken(command, "a negative duration");
        }
        if (command.frames < 0) {
            Broken(command, "a negative frame count");
        }
        switch (command.kind) {
        case K::Press:
        case K::Invoke:
        case K::UntilScreen:
            if (!IsWord(command.text)) {
                Broken(command, "a name that is not one word");
            }
            break;
        case K::UntilLog:
            if (command.text.empty() || command.text.find_first_of("#\n") != std::string::npos) {
                Broken(command, "an empty log text or one with '#' or a line break");
            }
            break;
        default:
            break;
        }
    }
    static Game game;
    game.Play(std::move(*result.script));
    return 0;
}
