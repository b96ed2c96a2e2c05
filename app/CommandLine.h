#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace app {

// Upper limits of the command line's numbers: anything above them is a typing mistake.
constexpr int kMaxFps = 10000;
constexpr int kMaxScreenSide = 16384;

// Everything the program's command line can set. main() fills it once with ParseCommandLine
// before anything else starts; the window loop and the headless runner read it. Optional fields
// that are empty mean "the default the flag table gives", which the caller resolves because it
// depends on the mode (headless or window) or on the machine (clock, folders).
struct Options {
    bool help = false;     ///< --help: print UsageText() and exit 0; nothing else is meaningful.
    bool version = false;  ///< --version: print the version and exit 0; only --help wins over it.
    bool headless = false; ///< --headless: no window and no GPU, frames as fast as possible.

    std::optional<std::string> script;    ///< --script FILE; "-" is standard input. [Limit: not empty]
    std::optional<double> seconds;        ///< --seconds S: game seconds before the run stops. [Limit: >= 0]
    int fps = 60;                         ///< --fps N: frames per game second. [Limit: 1..kMaxFps]
    std::optional<std::uint64_t> seed;    ///< --seed N; empty: 1 headless, time-based in a window.
    std::optional<std::string> dataDir;   ///< --data-dir DIR; empty: the user's data folder (XDG).
    std::optional<std::string> assetsDir; ///< --assets DIR; empty: the one beside the program.
    std::optional<std::string> trace;     ///< --trace FILE: the JSON lines trace.
    std::optional<std::string> state;     ///< --state FILE: the state snapshot written at the end.
    std::optional<std::int64_t> clock;    ///< --clock UNIX: device clock at start, UTC seconds.
    std::optional<int> level;     ///< --level N: current level stored before the scene loads. [Limit: >= 1]
    std::string scene = "MyGame"; ///< --scene NAME: the scene loaded first. [Limit: not empty]
    bool autoplay = false;        ///< --autoplay: the built-in player plays.
    std::optional<int> levels;    ///< --levels N: autoplay stops after N finished levels. [Limit: >= 1]
    /// --strategy NAME: how the built-in player steers. [Limit: best, worse, left, right, middle, straight]
    std::string strategy = "best";
    int screenWidth = 540;    ///< --screen WxH: width in pixels. [Limit: 1..kMaxScreenSide]
    int screenHeight = 960;   ///< --screen WxH: height in pixels. [Limit: 1..kMaxScreenSide]
    bool screenGiven = false; ///< --screen was given (it wins over the remembered window size).
    /// --fullscreen (true) or --windowed (false), the later of the two; empty: as the window was
    /// last time (the data folder's window.json). Refused with --headless and --replay.
    std::optional<bool> fullscreen;
    std::optional<std::string> screenshot; ///< --screenshot FILE: PNG of the last frame.
    std::optional<std::string> record;     ///< --record DIR: write the run as a replayable folder.
    std::optional<std::string> replay;     ///< --replay DIR: play a recorded folder headless.
    bool strict = false;           ///< --strict: --replay refuses a recording of another version or assets.
    std::optional<int> soakReport; ///< --soak-report N: figures every N finished levels. [Limit: >= 1]
};

// The outcome of ParseCommandLine: the options, or the reason the command line is wrong.
struct CommandLineResult {
    std::optional<Options> options; ///< Set when the command line is good.
    std::string error;              ///< When it is not: one line naming the flag and the fault.
};

// Parses the arguments that follow the program name. Flags take their value either as the next
// argument ("--fps 30") or after an equals sign ("--fps=30"); in the first form an argument that
// starts with "--" is never taken as a value, so a forgotten value is reported rather than
// swallowing the next flag. A flag given twice keeps its last value. "--help" anywhere wins over
// everything else, then "--version". Never prints and never exits: the caller prints the error with
// UsageText() and exits with status 2.
CommandLineResult ParseCommandLine(std::span<const std::string_view> args);

// The same for main()'s arguments; argv[0], the program name, is skipped.
CommandLineResult ParseCommandLine(int argc, const char* const* argv);

// Every flag with its value, its meaning and its default, for --help and after an error.
std::string UsageText();

} // namespace app
