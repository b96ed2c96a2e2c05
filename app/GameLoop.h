#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "app/Script.h"
#include "app/Status.h"
#include "engine/trace/Trace.h"

namespace app {

class AutoPlayer;
class FrameHooks;
class GameHost;

// The frame loop of a run, headless or in a window: it runs the frames one after another and
// plays the input of the run into them: the script's commands (finger reports, taps, waits for
// events), the built-in player's finger, or nothing. Headless, frames have the fixed --fps time
// and follow each other as fast as the machine allows; in a window (Settings::window) the window
// reads its events before each frame and shows the frame after it.
//
// The run ends at the end of the script (or its `quit`), at the --seconds limit, when the stop
// flag is raised (SIGINT, SIGTERM), when the window is closed, or when the built-in player has
// finished its --levels; each of these is a normal end. Without a script the limit is 60 s, or
// 300 s of game time per level for the built-in player with --levels (a level that cannot be
// finished must not hold the run for ever).
//
// An `until` is met only by an event that happened after the command before it started; for an
// `until` that is the script's first command, by any event since the loop was made (the first
// scene load included).
class GameLoop {
public:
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

    // Listens to the host's trace from here on, so make it before the first scene load.
    GameLoop(GameHost& host, Settings settings);
    ~GameLoop();
    GameLoop(const GameLoop&) = delete;
    GameLoop& operator=(const GameLoop&) = delete;

    // Plays the script, or just runs frames to the limit when there is none. Ok after a normal
    // end; BadInput for a script error, UntilTimedOut for an `until` that ran out of time, each
    // with a message that names the file, the line and what is wrong.
    Status Run(ScriptSource* script);

    // A run without a script, one frame at a time: Start once, then Step for every frame until
    // it returns false (the run has ended normally). Run(nullptr) is exactly that; the browser
    // calls Step once per display frame instead of looping. Each Step is the frame step the
    // window, the headless runner and the browser share: the window's input, the frame (which
    // draws it) and the window's present.
    void Start();
    bool Step();

    // Raised from a signal handler to end the run cleanly after the current frame.
    static std::atomic<bool>& StopFlag();

    std::uint64_t framesRun() const { return frames_; }

private:
    // Whether the run goes on after a frame or a command.
    enum class Flow { Continue, End };

    Flow Frame();
    // One frame of the given length (a recorded one).
    Flow Frame(float frameTime);
    Flow Frames(std::int64_t count);
    bool LimitReached() const;
    std::int64_t FramesFor(double seconds) const;
    // Carries out one command; the run ends on End or on a failed status.
    Flow Execute(const ScriptSource& script, const ScriptCommand& command, Status& status);
    Flow Pinch(const ScriptCommand& command);
    Flow Press(const ScriptSource& script, const ScriptCommand& command, Status& status);
    Flow Until(const ScriptSource& script, const ScriptCommand& command, Status& status);
    bool Matches(const ScriptCommand& command, const engine::Trace::Record& record) const;
    // A command starts: from now on an `until` that follows may look back to here.
    void StartCommand();

    GameHost& host_;
    Settings settings_;
    float frameTime_;
    std::uint64_t frames_ = 0;
    double seconds_ = 0.0;
    std::optional<std::uint64_t> frameLimit_;
    int listener_ = 0;
    // The events an `until` may wait for, numbered as they came; those before the start of the
    // previous command are dropped.
    struct Seen {
        std::uint64_t number;
        engine::Trace::Record record;
    };
    std::deque<Seen> seen_;
    // Whether records are kept for `until`: a run without a script has none, and keeping them
    // would hold thousands of records over a long play.
    bool keepSeen_ = true;
    std::uint64_t eventsSeen_ = 0;
    // The number of the first event after the start of the current and of the previous command.
    std::uint64_t currentStart_ = 0;
    std::uint64_t previousStart_ = 0;
    bool fingerDown_ = false;
    glm::vec2 finger_{0.0f};
};

} // namespace app
