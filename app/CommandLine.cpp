/*
 * Turns the program's arguments into an Options value or a single error message, and writes the
 * usage text. One table, kFlags, drives it all: Parser registers its entries with CLI11,
 * CheckValues looks up in it which flags take a value, and each entry's apply function checks the
 * text CLI11 collected and stores it in Options. ParseCommandLine runs these stages in order and
 * stops at the first error. The table, the parser's value slots and its option pointers are
 * matched by index, so they must keep the same order and length. --help and --version stand
 * outside the table and are answered before any other check.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "app/AutoPlayer.h"
#include "app/Script.h"
#include "engine/core/CharConv.h"

namespace app {

namespace {

// Whole numbers in plain decimal: no sign for unsigned types, no spaces, nothing after the digits.
template <typename T> std::optional<T> ParseWhole(std::string_view text) {
    T value{};
    // from_chars reports a number too large for T as an error instead of wrapping, so "2147483648"
    // read as a 32-bit int gives nothing. It stops at the first character that does not fit, so
    // the end must be compared too: "12x" stops at the x and is refused. Empty text fails with an
    // error code.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ParseFinite(std::string_view text) {
    double value = 0.0;
    auto [end, ec] = engine::FromChars(text.data(), text.data() + text.size(), value);
    // The isfinite test matters to callers that check a range: a NaN compares false with both ends
    // and would pass a test such as "below 0 or above the limit".
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The value is quoted as script words are, cut and escaped, so that a long or binary value
// cannot flood or garble the message.
std::string Invalid(std::string_view flag, std::string_view value, std::string_view expected) {
    // Builds "FLAG: VALUE is not EXPECTED", so the expected part has to read on from "is not", as
    // "a whole number of at least 1" does.
    std::string message(flag);
    message += ": ";
    message += QuoteScriptWord(value);
    message += " is not ";
    message += expected;
    return message;
}

// Both ends belong to the range. Text that is not a whole number and a number outside the range
// give the same empty result, so the caller has one message for both.
std::optional<int> ParseIntIn(std::string_view text, int low, int high) {
    std::optional<int> value = ParseWhole<int>(text);
    if (!value || *value < low || *value > high) {
        return std::nullopt;
    }
    return value;
}

// Each flag's parser stores its value and returns an error, empty when the value is good.
using Apply = std::string (*)(Options& options, std::string_view value);

// One row of the flag table. An empty valueName makes the flag a switch in two places: Parser
// registers it without a value slot, and CheckValues refuses "=value" after it. The apply function
// is a plain function pointer, so the lambdas in the table cannot capture anything; that is why
// each one repeats its own flag name for its messages.
struct Flag {
    std::string_view name;      // with the leading "--"
    std::string_view valueName; // empty for a switch, which takes no value
    std::string_view meaning;
    std::string_view defaultText;
    Apply apply;
};

// For flags that count something, where 0 would be refused as well as a negative number. The
// output is written only when the value is good.
std::string ApplyCount(std::string_view flag, std::string_view value, std::optional<int>& out) {
    std::optional<int> n = ParseIntIn(value, 1, std::numeric_limits<int>::max());
    if (!n) {
        return Invalid(flag, value, "a whole number of at least 1");
    }
    out = n;
    return {};
}

// Text values are paths and names: an empty one is always a mistake (an unset variable in a
// shell line, say), never a request for the current folder.
std::string ApplyText(std::string_view flag, std::string_view value, std::string& out) {
    if (value.empty()) {
        return std::string(flag) + ": the value is empty";
    }
    out = std::string(value);
    return {};
}

// The text goes through a local string so that the optional stays as it was when the value is
// refused. The inner call picks the overload above, because a std::string variable cannot bind to
// a reference to an optional; it does not call itself.
std::string ApplyText(std::string_view flag, std::string_view value, std::optional<std::string>& out) {
    std::string text;
    std::string error = ApplyText(flag, value, text);
    if (error.empty()) {
        out = std::move(text);
    }
    return error;
}

// The order here is the order of the usage text.
const Flag kFlags[] = {
    {"--headless", "", "no window, no GPU; fixed-time frames as fast as possible", "off",
     [](Options& o, std::string_view) {
         o.headless = true;
         return std::string();
     }},
    {"--script", "FILE", "scripted input; - reads standard input as the run goes", "none",
     [](Options& o, std::string_view v) { return ApplyText("--script", v, o.script); }},
    {"--seconds", "S", "stop after S seconds of game time", "end of script, else 60",
     [](Options& o, std::string_view v) {
         std::optional<double> s = ParseFinite(v);
         // Both ends are allowed, so "--seconds 0" is a good value. NaN and infinity never get
         // here, since ParseFinite gives nothing for them.
         if (!s || *s < 0.0 || *s > kMaxScriptSeconds) {
             return Invalid("--seconds", v,
                            "a number of seconds from 0 to " + FormatLimit(kMaxScriptSeconds));
         }
         o.seconds = s;
         return std::string();
     }},
    {"--fps", "N", "frames per second of game time; frame time = 1/N s", "60",
     [](Options& o, std::string_view v) {
         std::optional<int> n = ParseIntIn(v, 1, kMaxFps);
         if (!n) {
             return Invalid("--fps", v, "a whole number from 1 to " + std::to_string(kMaxFps));
         }
         o.fps = *n;
         return std::string();
     }},
    {"--seed", "N", "seed of the shared random generator", "1 in headless, time-based otherwise",
     [](Options& o, std::string_view v) {
         // Parsed directly as 64 bits, because ParseIntIn works in int and would refuse the upper
         // part of the range. An unsigned type also makes from_chars refuse a minus sign.
         std::optional<std::uint64_t> n = ParseWhole<std::uint64_t>(v);
         if (!n) {
             return Invalid("--seed", v, "a whole number from 0 to 18446744073709551615");
         }
         o.seed = n;
         return std::string();
     }},
    {"--data-dir", "DIR", "folder of saved progress and the analytics outbox", "the user's data folder (XDG)",
     [](Options& o, std::string_view v) { return ApplyText("--data-dir", v, o.dataDir); }},
    {"--assets", "DIR", "folder of the game's resources", "the one installed beside the program",
     [](Options& o, std::string_view v) { return ApplyText("--assets", v, o.assetsDir); }},
    {"--trace", "FILE", "write the trace (JSON lines)", "none",
     [](Options& o, std::string_view v) { return ApplyText("--trace", v, o.trace); }},
    {"--state", "FILE", "write the state snapshot (JSON) when the program ends", "none",
     [](Options& o, std::string_view v) { return ApplyText("--state", v, o.state); }},
    {"--clock", "UNIX", "the device clock at start, in UTC seconds", "the real clock",
     [](Options& o, std::string_view v) {
         // The type is signed, so this check lets through times before 1970 as negative numbers.
         std::optional<std::int64_t> n = ParseWhole<std::int64_t>(v);
         if (!n) {
             return Invalid("--clock", v, "a whole number of seconds since 1970-01-01 UTC");
         }
         o.clock = n;
         return std::string();
     }},
    {"--level", "N",
     "store level N (1 to the number of maps in the assets, 5 as shipped) as the current level before "
     "the scene loads",
     "none",
     [](Options& o, std::string_view v) {
         // The upper end is the assets' level count, known once they are found (GameHost refuses
         // a level beyond it before the store is opened).
         std::optional<int> n = ParseIntIn(v, 1, std::numeric_limits<int>::max());
         if (!n) {
             return Invalid("--level", v, "a level number (1 or more)");
         }
         o.level = n;
         return std::string();
     }},
    {"--scene", "NAME", "load the scene NAME instead of MyGame", "MyGame",
     [](Options& o, std::string_view v) { return ApplyText("--scene", v, o.scene); }},
    {"--autoplay", "", "a built-in player plays the levels by itself", "off",
     [](Options& o, std::string_view) {
         o.autoplay = true;
         return std::string();
     }},
    {"--levels", "N", "with --autoplay: stop after N levels won or lost", "unlimited",
     [](Options& o, std::string_view v) { return ApplyCount("--levels", v, o.levels); }},
    {"--strategy", "NAME",
     "with --autoplay: steer by the best gate, the worse gate, the left or right lane, the middle, "
     "or straight on after the first gate (best, worse, left, right, middle, straight)",
     "best",
     [](Options& o, std::string_view v) {
         // Only the name is checked here, and the text itself is stored. The names listed in the
         // message and in the flag's meaning are written out by hand, so a strategy added to
         // StrategyNamed has to be added to both.
         if (!AutoPlayer::StrategyNamed(v)) {
             return Invalid("--strategy", v, "one of best, worse, left, right, middle, straight");
         }
         o.strategy = std::string(v);
         return std::string();
     }},
    {"--soak-report", "N", "every N finished levels print memory, live objects, wins, losses and speed",
     "none", [](Options& o, std::string_view v) { return ApplyCount("--soak-report", v, o.soakReport); }},
    {"--screen", "WxH", "screen size in pixels, headless too", "540x960",
     [](Options& o, std::string_view v) {
         // The split is at the first lower-case x: "540x960" gives "540" and "960". In "540x960x2"
         // the second part is "960x2", which ParseIntIn refuses. With no x at all, both numbers
         // stay empty and the same error follows.
         std::size_t x = v.find('x');
         std::optional<int> w, h;
         if (x != std::string_view::npos) {
             w = ParseIntIn(v.substr(0, x), 1, kMaxScreenSide);
             h = ParseIntIn(v.substr(x + 1), 1, kMaxScreenSide);
         }
         if (!w || !h) {
             return Invalid("--screen", v,
                            "WIDTHxHEIGHT with both from 1 to " + std::to_string(kMaxScreenSide) + " pixels");
         }
         o.screenWidth = *w;
         o.screenHeight = *h;
         // Records that a size was asked for, which the numbers alone cannot tell when they equal
         // the default.
         o.screenGiven = true;
         return std::string();
     }},
    {"--fullscreen", "", "open the window full screen (F11 or Alt+Enter switches while playing)",
     "as the window was last time",
     [](Options& o, std::string_view) {
         // This and --windowed write the same field. When both are given, ParseCommandLine settles
         // it afterwards by their order on the command line.
         o.fullscreen = true;
         return std::string();
     }},
    {"--windowed", "", "open the game in a window, not full screen", "as the window was last time",
     [](Options& o, std::string_view) {
         o.fullscreen = false;
         return std::string();
     }},
    {"--screenshot", "FILE", "write a PNG of the last frame at the end (needs GL)", "none",
     [](Options& o, std::string_view v) { return ApplyText("--screenshot", v, o.screenshot); }},
    {"--record", "DIR",
     "write the run as a replayable folder (new or empty, outside the data folder): DIR/script.txt "
     "(each frame as frame DT, each input before it), a snapshot of the store as it was at the start, "
     "the run's trace, its version and assets, and the command line that replays it",
     "none", [](Options& o, std::string_view v) { return ApplyText("--record", v, o.record); }},
    {"--replay", "DIR",
     "run a recorded folder headless on a fresh copy of its store, with its seed, clock and screen: "
     "the trace is the recorded run's, and the end says whether it matches (exit 3 where it parts)",
     "none", [](Options& o, std::string_view v) { return ApplyText("--replay", v, o.replay); }},
    {"--strict", "",
     "with --replay: refuse (exit 2) a recording made by another version or with other assets, "
     "which a replay otherwise says on its first line",
     "off",
     [](Options& o, std::string_view) {
         o.strict = true;
         return std::string();
     }},
};

// Compares whole names, dashes included, so abbreviations do not match. The result is null for a
// name outside the table, which includes --help and --version.
const Flag* FindFlag(std::string_view name) {
    for (const Flag& flag : kFlags) {
        if (flag.name == name) {
            return &flag;
        }
    }
    return nullptr;
}

// The parser of the flag table: CLI11 matches the flags, splits "--flag=value", takes the values
// (the last one when a flag is given twice) and writes the usage text; the table's own parsers
// check each value, so that every message names its flag the same way.
struct Parser {
    CLI::App app{"Without flags the game opens its window; the mouse is the finger.\n"
                 "Flags take their value as the next argument or after '=' (--fps=30).",
                 "shamble"};
    // The keys of the window, after the flags in the usage text.
    static constexpr const char* kKeysText =
        "Keys in the window: the arrows or W, A, S, D steer (as a drag from the screen's centre);\n"
        "Escape or P pauses a level (and resumes it), Escape also closes a panel or dialog; Enter\n"
        "presses the screen's main button (play, resume, next level, try again); F11 or Alt+Enter\n"
        "switches full screen; Ctrl+Q quits, with everything saved. A game controller: the left\n"
        "stick steers, A is Enter, B is Escape, Start is P, the pad's arrows are the arrows.\n"
        "Leaving the window pauses a level and mutes the sound; Resume carries on.\n";
    // One slot per table row, at full size from the start: CLI11 keeps a reference to each slot
    // handed to add_option, so growing or replacing this vector afterwards would leave those
    // references dangling. A switch's slot stays empty.
    std::vector<std::string> values = std::vector<std::string>(std::size(kFlags));
    // In table order, one for each row; the App owns the options, so these pointers are good only
    // as long as it lives.
    std::vector<CLI::Option*> options;

    Parser() {
        // Replaces CLI11's default help flag, which also answers to -h; here -h ends up as an
        // unknown flag. Registering --help and --version puts them in the usage text, while
        // ParseCommandLine answers them itself.
        app.set_help_flag("--help", "print this text and exit");
        // The const is needed: CLI11 takes a const string here as the description, but a
        // changeable one as the variable to store the flag's result in.
        const std::string versionText = "print the version and exit";
        app.add_flag("--version", versionText);
        // Makes CLI11 collect arguments it does not know instead of throwing, so that
        // ParseCommandLine can word the error itself.
        app.allow_extras();
        app.get_formatter()->column_width(22);
        app.get_formatter()->label("OPTIONS", "FLAGS");
        app.footer(std::string(kKeysText) + "\n" +
                   "Script commands (--script), one a line: wait S, frames N, frame DT (one frame of DT\n"
                   "seconds), down X Y, move X Y, drag DX DY S, hold S, up, pinch D S, press NAME,\n"
                   "invoke NAME, clock S, until screen NAME S, until scene S, until log TEXT S, quit;\n"
                   "and, as --record writes them, touch ID down X Y, touch ID move X Y, touch ID up,\n"
                   "touch cancel, key NAME down, key NAME up, key release, call NAME (a handler, as\n"
                   "invoke), screen W H, stick X Y (a game controller's stick, -1 to 1 each) and\n"
                   "focus lost, focus gained (the window's focus): reports that run no frame.\n"
                   "\n"
                   "Exit status: 0 after a normal end, 2 for a bad command line or a script error,\n"
                   "3 when a script's `until` ran out of time or a replay parts from its recording,\n"
                   "1 for any other failure.");
        for (std::size_t i = 0; i < std::size(kFlags); ++i) {
            const Flag& flag = kFlags[i];
            // Const for the same reason as the version text, since the switches pass it to
            // add_flag.
            const std::string description =
                std::string(flag.meaning) + " (default: " + std::string(flag.defaultText) + ")";
            // Without take_last CLI11 would refuse an option given twice. With it, "--fps=30
            // --fps=60" leaves "60" in the slot, and the earlier value is dropped without being
            // checked.
            CLI::Option* option = flag.valueName.empty()
                                      ? app.add_flag(std::string(flag.name), description)
                                      : app.add_option(std::string(flag.name), values[i], description)
                                            ->type_name(std::string(flag.valueName))
                                            ->take_last();
            options.push_back(option);
        }
    }
};

// What CLI11 lets through but the game does not: a value taken from the next argument when that
// is another flag ("--script --headless"), and a value given to a switch ("--headless=1").
std::string CheckValues(std::span<const std::string_view> args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // With no '=' the position is npos, and the substr below then gives the whole argument as
        // the name.
        std::size_t eq = arg.find('=');
        std::string_view name = arg.substr(0, eq);
        // A plain --help or --version has been answered before this runs, so what is left to catch
        // is a form such as "--help=1".
        if (name == "--help" || name == "--version") {
            if (eq != std::string_view::npos) {
                return std::string(name) + " takes no value";
            }
            continue;
        }
        const Flag* flag = FindFlag(name);
        // Unknown flags and stray words are passed over here; they come back as CLI11's leftovers
        // and are reported by ParseCommandLine.
        if (flag == nullptr) {
            continue;
        }
        if (flag->valueName.empty()) {
            if (eq != std::string_view::npos) {
                return std::string(flag->name) + " takes no value";
            }
        } else if (eq == std::string_view::npos) {
            // Only a leading "--" counts as another flag, so a single "-" remains a usable value,
            // as --script needs for standard input. A value that does begin with "--" has to be
            // written after '='.
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                return std::string(flag->name) + " needs a value: " + std::string(flag->name) + " " +
                       std::string(flag->valueName);
            }
            // Steps over the value just accounted for: after "--fps" in "--fps 30 --headless", the
            // next argument looked at is --headless.
            ++i;
        }
    }
    return {};
}

} // namespace

// The result holds either options and an empty error, or no options and a message; options filled
// before an error are dropped. The stages depend on their order: CheckValues must come before
// CLI11, which would accept some of what it refuses, and leftovers are reported before any value
// is checked.
CommandLineResult ParseCommandLine(std::span<const std::string_view> args) {
    // A value in the "--flag value" form never starts with "--", so "--help" here is always the
    // flag itself and may be honoured before anything else is looked at.
    for (std::string_view arg : args) {
        if (arg == "--help") {
            Options options;
            options.help = true;
            return {options, {}};
        }
    }
    // Comes after the --help loop, so --help wins when both are given, whichever stands first.
    if (std::find(args.begin(), args.end(), "--version") != args.end()) {
        Options options;
        options.version = true;
        return {options, {}};
    }
    if (std::string error = CheckValues(args); !error.empty()) {
        return {std::nullopt, error};
    }

    Parser parser;
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed;
    // Walks backwards so that the first argument ends up at the back of the vector, where CLI11
    // starts reading.
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
        reversed.emplace_back(*it);
    }
    try {
        parser.app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        return {std::nullopt, error.what()};
    }
    // Only the first leftover is reported. The name is cut at '=', so "--foo=1" is reported as
    // --foo, without its value.
    if (std::vector<std::string> extra = parser.app.remaining(); !extra.empty()) {
        const std::string& arg = extra.front();
        std::string name = arg.substr(0, arg.find('='));
        std::string what = arg.starts_with("-") ? "unknown flag " : "unexpected argument ";
        return {std::nullopt, what + QuoteScriptWord(name)};
    }

    Options options;
    // Goes in table order, not in the order of the arguments: with a bad --fps and a bad
    // --seconds, the message is about --seconds wherever it was typed.
    for (std::size_t i = 0; i < std::size(kFlags); ++i) {
        // A flag that was not given must not reach its parser: its slot is empty, which the value
        // parsers would refuse, and a switch would be turned on.
        if (parser.options[i]->count() == 0) {
            continue;
        }
        if (std::string error = kFlags[i].apply(options, parser.values[i]); !error.empty()) {
            return {std::nullopt, error};
        }
    }
    // Of --fullscreen and --windowed the later one counts, as for a flag given twice.
    std::string_view windowChoice;
    // The table loop ran --windowed after --fullscreen whatever their order, so the arguments are
    // read again here: "--windowed --fullscreen" ends with full screen. Comparing whole arguments
    // is enough, because a value in the separate form never starts with "--".
    for (std::string_view arg : args) {
        if (arg == "--fullscreen" || arg == "--windowed") {
            windowChoice = arg;
            options.fullscreen = arg == "--fullscreen";
        }
    }
    // Checked only now because it needs the finished options. The message names the later of the
    // two window flags, and --headless rather than --replay when both are present.
    if (!windowChoice.empty() && (options.headless || options.replay)) {
        return {std::nullopt, std::string(windowChoice) + ": " +
                                  (options.headless ? "--headless" : "--replay") +
                                  " runs the game without a window"};
    }
    return {options, {}};
}

CommandLineResult ParseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    // Starts at 1 to leave out the program's name. The views point into argv, which outlives the
    // call.
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    return ParseCommandLine(std::span<const std::string_view>(args));
}

// Builds the same Parser that reads the arguments, so a flag added to the table appears in the
// help text without further work.
std::string UsageText() {
    Parser parser;
    return parser.app.help();
}

} // namespace app
