#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/Script.h"
#include "engine/trace/Trace.h"

namespace app {

class AutoPlayer;
class FrameHooks;
class GameHost;

// Plays a game headless: frames of a fixed length, one after another as fast as the machine
// allows, with the finger driven by the script. Also drives the window loop (Settings::window):
// the window reads its events before each frame and shows the frame after it.
//
// The run ends at the end of the script (or its `quit`), at the --seconds limit, when the stop
// flag is raised (SIGINT, SIGTERM), or when the built-in player has finished its --levels.
// Without a script the limit is 60 s, or 300 s of game time per level for the built-in player
// with --levels (a level that cannot be finished must not hold the run for ever). An `until` is met by a
// matching event since the previous `until` finished, so an event raised by the command just before it
// counts.
class HeadlessRunner {
public:
    enum class Outcome {
        Finished,    // normal end: exit status 0
        ScriptError, // a command could not be carried out: exit status 2
        UntilTimeout // an `until` ran out of time: exit status 3
    };

    struct Settings {
        int fps = 60;
        // Game seconds after which the run stops; none: the end of the script.
        std::optional<double> secondsLimit;
        // The built-in player, when --autoplay; it moves the finger before every frame.
        AutoPlayer* autoplay = nullptr;
        // With the built-in player: stop once this many levels are finished.
        std::optional<int> levels;
        // The window's part of every frame, when the game runs in one. A window that plays in
        // real time has no default limit (it plays until closed) and counts --seconds in game
        // time instead of frames.
        FrameHooks* window = nullptr;
    };

    HeadlessRunner(GameHost& host, Settings settings);
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    // Plays the script, or just runs frames to the limit when there is none. The message of a
    // script error or a timeout names the file, the line and what is wrong.
    Outcome Run(const Script* script, std::string& message);

    // Raised from a signal handler to end the run cleanly after the current frame.
    static std::atomic<bool>& StopFlag();

    std::uint64_t framesRun() const { return frames_; }

private:
    struct Stop {};

    void Frame();
    bool LimitReached() const;
    void Frames(std::int64_t count);
    std::int64_t FramesFor(double seconds) const;
    bool Matches(const ScriptCommand& command, const engine::Trace::Record& record) const;
    Outcome Execute(const Script& script, const ScriptCommand& command, std::string& message);

    GameHost& host_;
    Settings settings_;
    float frameTime_;
    std::uint64_t frames_ = 0;
    double seconds_ = 0.0;
    std::optional<std::uint64_t> frameLimit_;
    int listener_ = 0;
    // Events an `until` may wait for, since the previous `until` finished.
    std::vector<engine::Trace::Record> seen_;
    bool fingerDown_ = false;
    glm::vec2 finger_{0.0f};
};

} // namespace app
