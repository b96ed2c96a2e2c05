#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// What a script line asks for. `until` has one kind per condition so that the runner needs a
// single switch.
enum class ScriptCommandKind {
    Wait,        // wait S
    Frames,      // frames N
    Down,        // down X Y
    Move,        // move X Y
    Drag,        // drag DX DY S
    Hold,        // hold S
    Up,          // up
    Pinch,       // pinch D S
    Press,       // press NAME
    Invoke,      // invoke NAME
    Clock,       // clock S
    UntilScreen, // until screen NAME S
    UntilScene,  // until scene S
    UntilLog,    // until log TEXT S
    Quit,        // quit
};

// The word that starts the command's line ("until" for the three until kinds).
std::string_view ScriptCommandName(ScriptCommandKind kind);

// One parsed line of a script. ParseScript makes them; the headless runner (and the window loop
// with --script) plays them in order. The parser checks the shape and the numbers only: button,
// handler and screen names are looked up by the runner, which reports an unknown one with `line`.
// Fields that a kind does not use keep their defaults.
struct ScriptCommand {
    ScriptCommandKind kind = ScriptCommandKind::Quit;
    int line = 0; ///< 1-based line in the script file, blank and comment lines counted.

    /// wait, hold, drag, pinch: duration; until: time limit; all in game seconds [Limit: >= 0].
    /// clock: how far the device clock moves, in seconds [may be negative]. Always finite.
    double seconds = 0.0;
    std::int64_t frames = 0; ///< frames: how many frames to run. [Limit: >= 0]
    /// down, move: the finger's position; drag: the offset (DX, DY) it moves by. Pixels from the
    /// bottom-left corner of the screen, finite, not clamped to the screen.
    float x = 0.0f;
    float y = 0.0f;
    float distance = 0.0f; ///< pinch: change of the distance between the fingers, pixels (< 0 closes).
    /// press, invoke: the button or handler name; until screen: the screen name; until log: the
    /// whole log line to wait for, inner spaces as written.
    std::string text;
};

// A parsed script with the name its errors use ("<stdin>" for standard input).
struct Script {
    std::string fileName;
    std::vector<ScriptCommand> commands;
};

// The outcome of ParseScript or LoadScript: the script, or one line "FILE:LINE: what is wrong"
// (just "FILE: ..." when the file itself cannot be read). The first bad line stops the parse.
struct ScriptResult {
    std::optional<Script> script; ///< Set when every line is good; may hold no commands.
    std::string error;            ///< Set when script is not.
};

// Parses a whole script. One command per line (LF or CRLF); '#' anywhere starts a comment that
// runs to the end of the line, so no argument, not even an `until log` text, can hold a '#';
// blank lines are ignored. Words are separated by spaces or tabs.
ScriptResult ParseScript(std::string_view text, std::string_view fileName);

// Reads the script at `path` and parses it; "-" reads standard input to its end.
ScriptResult LoadScript(const std::string& path);

// "FILE:LINE: what", the form of every script error, for the runner's own errors too (a button
// that is not on screen).
std::string FormatScriptError(std::string_view fileName, int line, std::string_view what);

} // namespace app
