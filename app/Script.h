#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

// Limits of a script's numbers; a number beyond them is a script error naming the line, never a
// run that silently does something else (a frame count that overflows, a wait that ends at once).
// Durations (wait, hold, drag, pinch, the until limit, the clock's move either way) in game seconds,
// about three years; the same limit holds for --seconds.
constexpr double kMaxScriptSeconds = 1e8;
constexpr std::int64_t kMaxScriptFrames = 1000000000; ///< frames N
// The longest line a script may have, in bytes, read from a file or a pipe alike.
constexpr std::size_t kMaxScriptLineBytes = 4096;

// A limit as the messages write it ("100000000").
std::string FormatLimit(double limit);

// What a script line asks for. `until` has one kind per condition so that the runner needs a
// single switch.
enum class ScriptCommandKind {
    Wait,        // wait S
    Frames,      // frames N
    Frame,       // frame DT
    Down,        // down X Y
    Move,        // move X Y
    Drag,        // drag DX DY S
    Hold,        // hold S
    Up,          // up
    Pinch,       // pinch D S
    Press,       // press NAME
    Invoke,      // invoke NAME
    Clock,       // clock S
    Touch,       // touch ID down X Y, touch ID move X Y, touch ID up, touch cancel
    Key,         // key NAME, key NAME down, key NAME up, key release
    Screen,      // screen W H
    Call,        // call NAME
    Stick,       // stick X Y
    Focus,       // focus lost, focus gained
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

    /// wait, hold, drag, pinch: duration; until: time limit; all in game seconds
    /// [Limit: 0..kMaxScriptSeconds]. clock: how far the device clock moves, in seconds
    /// [Limit: -kMaxScriptSeconds..kMaxScriptSeconds].
    double seconds = 0.0;
    std::int64_t frames = 0; ///< frames: how many frames to run. [Limit: 0..kMaxScriptFrames]
    /// frame: the frame's length in seconds, exactly as written. [Limit: > 0 .. 1 s]
    float frameTime = 0.0f;
    /// touch: the finger (ID, [Limit: 0..9]) and what it does: "down", "move", "up" or "cancel"
    /// (every finger lifts); no frame runs.
    int finger = 0;
    std::string touch;
    /// key: what the key does: "tap" (down and up before the next frame, which runs), "down" or
    /// "up" (no frame runs), or "release" (every key lets go, as when the window loses focus; no
    /// frame runs); `text` is its name as Keyboard::KeyName writes it.
    std::string key;
    /// focus: "lost" or "gained", the window's keyboard focus; no frame runs.
    std::string focus;
    /// down, move: the finger's position; drag: the offset (DX, DY) it moves by. Pixels from the
    /// bottom-left corner of the screen, finite, not clamped to the screen. stick: the game
    /// controller's stick, x right and y up [Limit: -1..1 each]; no frame runs.
    float x = 0.0f;
    float y = 0.0f;
    float distance = 0.0f; ///< pinch: change of the distance between the fingers, pixels (< 0 closes).
    /// screen: the new screen size in `width` and `height` [Limit: 1..kMaxScreenSide]; no frame runs.
    int width = 0;
    int height = 0;
    /// press, invoke, call: the button or handler name; key: the key's name; until screen: the
    /// screen name; until log: the whole log line to wait for, inner spaces as written.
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

// Parses one line (without its newline) into a command; nullopt with `error` empty for a blank or
// comment line, nullopt with `error` set ("FILE:LINE: what") for a bad one.
std::optional<ScriptCommand> ParseScriptLine(std::string_view line, int lineNumber, std::string_view fileName,
                                             std::string& error);

// Where a run takes its script's commands from, one at a time.
class ScriptSource {
public:
    virtual ~ScriptSource() = default;
    // The next command; nullopt at the end of the script (`error` empty) or at a line that cannot
    // be read or parsed (`error` set, "FILE:LINE: what").
    virtual std::optional<ScriptCommand> Next(std::string& error) = 0;
    // The name errors use.
    virtual const std::string& fileName() const = 0;
};

// A script parsed as a whole before the run, so that a bad line is found before the first frame.
class ParsedScript final : public ScriptSource {
public:
    explicit ParsedScript(Script script) : script_(std::move(script)) {}
    std::optional<ScriptCommand> Next(std::string& error) override;
    const std::string& fileName() const override { return script_.fileName; }

private:
    Script script_;
    std::size_t next_ = 0;
};

// A script read as it runs, a line at a time, as the run asks for its next command: a pipe that
// stays open plays what has arrived, and memory stays bounded whatever the stream holds (a line
// longer than kMaxScriptLineBytes is an error). While it waits for input, a raised `stop` (a
// SIGTERM's) ends the wait as the end of the script, so the run ends cleanly.
class StreamScript final : public ScriptSource {
public:
    // Reads the descriptor, which is closed at the end when `owned`.
    StreamScript(int fd, std::string fileName, bool owned, const std::atomic<bool>* stop = nullptr);
    ~StreamScript() override;
    StreamScript(const StreamScript&) = delete;
    StreamScript& operator=(const StreamScript&) = delete;
    std::optional<ScriptCommand> Next(std::string& error) override;
    const std::string& fileName() const override { return fileName_; }

private:
    // Reads more of the stream after what is buffered; false at its end (or a stop), with
    // `error` set when reading failed.
    bool Fill(std::string& error);

    int fd_;
    std::string fileName_;
    bool owned_;
    const std::atomic<bool>* stop_;
    bool waits_ = true; // polled before each read: a pipe or a terminal, not a file
    std::string buffer_;
    std::size_t start_ = 0;
    bool ended_ = false;
    int line_ = 0;
};

// The script of --script: a file is read and parsed whole; "-" is standard input, read as the run
// goes ("<stdin>" in messages). Null with the error when the file cannot be read or parsed.
// `stop` ends a wait for standard input (StreamScript).
std::unique_ptr<ScriptSource> OpenScript(const std::string& path, std::string& error,
                                         const std::atomic<bool>* stop = nullptr);

// A file read a line at a time as the run goes (a recording's script, which may be long): memory
// stays bounded, and a bad line stops the run where it is. Null with the error when the file
// cannot be opened.
std::unique_ptr<ScriptSource> OpenStreamedScript(const std::string& path, std::string& error);

// Reads the script at `path` and parses it whole; "-" reads standard input to its end.
ScriptResult LoadScript(const std::string& path);

// A word of a script as messages quote it: in double quotes, cut after 40 bytes ("..."), with
// control characters, quotes, backslashes and bytes above 0x7e written as \xNN, so that a binary
// or endless word cannot flood or garble a message.
std::string QuoteScriptWord(std::string_view word);

// "FILE:LINE: what", the form of every script error, for the runner's own errors too (a button
// that is not on screen).
std::string FormatScriptError(std::string_view fileName, int line, std::string_view what);

} // namespace app
