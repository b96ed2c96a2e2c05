/*
 * Checks what the command-line parser accepts, how it words its refusals and what the usage text
 * names. The tests pass argument lists to app::ParseCommandLine and expect either options with an
 * empty error or no options with an error text. Accepted lines are compared through Describe,
 * which flattens Options to one string, and refused ones by their exact message. The table of good
 * rows starts from a default Options, so only the defaults test ties the default values to
 * literals. Arguments travel as string views, so the text behind them has to live until the parse
 * is done.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

using app::CommandLineResult;
using app::Options;

// Copies the braced arguments into a vector because the parser takes a span over contiguous views.
// The vector goes when the function returns; the views in it point at the caller's literals, which
// stay.
CommandLineResult Parse(std::initializer_list<std::string_view> args) {
    std::vector<std::string_view> list(args);
    return app::ParseCommandLine(std::span<const std::string_view>(list));
}

// An unset option shows as a bare dash and a string in quotes, so a script of "-" (standard input)
// prints as "-" with its quotes and cannot be mistaken for no script at all.
template <typename T> std::string Show(const std::optional<T>& value) {
    if (!value) {
        return "-";
    }
    // Has to be decided at compile time: std::to_string has no overload for std::string, so an
    // ordinary if would not compile for the string fields.
    if constexpr (std::is_same_v<T, std::string>) {
        return "\"" + *value + "\"";
    } else {
        // A double prints with six decimals (2.5 as 2.500000), so two values of seconds that
        // differ by less than that compare as equal.
        return std::to_string(*value);
    }
}

// Every field in one line, so that a failing row shows the whole difference at once.
std::string Describe(const Options& o) {
    // A field takes part in the comparisons only if it is named here. version, fullscreen and
    // screenGiven are not in the line; the tests further down read them directly from the options.
    return "help=" + std::to_string(o.help) + " headless=" + std::to_string(o.headless) +
           " script=" + Show(o.script) + " seconds=" + Show(o.seconds) + " fps=" + std::to_string(o.fps) +
           " seed=" + Show(o.seed) + " dataDir=" + Show(o.dataDir) + " assets=" + Show(o.assetsDir) +
           " trace=" + Show(o.trace) + " state=" + Show(o.state) + " clock=" + Show(o.clock) +
           " level=" + Show(o.level) + " scene=" + o.scene + " autoplay=" + std::to_string(o.autoplay) +
           " levels=" + Show(o.levels) + " screen=" + std::to_string(o.screenWidth) + "x" +
           std::to_string(o.screenHeight) + " screenshot=" + Show(o.screenshot) + " strategy=" + o.strategy;
}

// The good rows below compare against a default Options, so a changed default would alter both
// sides there and go unnoticed. The literal text here is what notices it.
TEST(CommandLineTest, NoFlagsGivesTheDefaults) {
    CommandLineResult result = Parse({});
    // ASSERT, not EXPECT: the next statement dereferences the optional, so the test must stop here
    // when parsing failed, and it prints the parser's own message.
    ASSERT_TRUE(result.options) << result.error;
    EXPECT_EQ(Describe(*result.options),
              "help=0 headless=0 script=- seconds=- fps=60 seed=- dataDir=- assets=- "
              "trace=- state=- clock=- level=- scene=MyGame autoplay=0 levels=- "
              "screen=540x960 screenshot=- strategy=best");
}

// One accepted command line. expect changes just the fields the flags should set; the others named
// in Describe must keep their defaults, so a flag that also touches a second field fails its row.
struct GoodRow {
    const char* name;
    std::vector<std::string_view> args;
    std::function<void(Options&)> expect; // applied to the defaults
};

TEST(CommandLineTest, GoodCommandLines) {
    const GoodRow rows[] = {
        {"every flag, value as next argument",
         {"--headless",   "--script", "run.txt",    "--seconds", "2.5",        "--fps",    "30",
          "--seed",       "7",        "--data-dir", "/tmp/d",    "--assets",   "res",      "--trace",
          "t.jsonl",      "--state",  "s.json",     "--clock",   "1700000000", "--level",  "3",
          "--scene",      "Sample",   "--autoplay", "--levels",  "2",          "--screen", "1080x1920",
          "--screenshot", "last.png", "--strategy", "left"},
         [](Options& o) {
             o.headless = true;
             o.script = "run.txt";
             o.seconds = 2.5;
             o.fps = 30;
             o.seed = 7;
             o.dataDir = "/tmp/d";
             o.assetsDir = "res";
             o.trace = "t.jsonl";
             o.state = "s.json";
             o.clock = 1700000000;
             o.level = 3;
             o.scene = "Sample";
             o.autoplay = true;
             o.levels = 2;
             o.screenWidth = 1080;
             o.screenHeight = 1920;
             o.screenshot = "last.png";
             o.strategy = "left";
         }},
        {"value after equals sign",
         {"--script=-", "--fps=120", "--seconds=0", "--screen=1x16384", "--trace=a=b.jsonl"},
         [](Options& o) {
             // A lone dash is a value in the joined form too, the same as in the separate form
             // tested in the next row.
             o.script = "-";
             o.fps = 120;
             // Zero seconds is a set value: it shows as 0.000000, while no --seconds at all shows
             // as a dash.
             o.seconds = 0.0;
             // 1 and 16384 are the two ends of the accepted range; 0 and 16385 are refused in the
             // bad rows.
             o.screenWidth = 1;
             o.screenHeight = 16384;
             // Only the first equals sign splits flag from value, so --trace=a=b.jsonl keeps
             // "a=b.jsonl" whole.
             o.trace = "a=b.jsonl";
         }},
        {"standard input as the script", {"--script", "-"}, [](Options& o) { o.script = "-"; }},
        {"a value may start with a single dash",
         {"--clock", "-86400", "--data-dir", "-odd"},
         [](Options& o) {
             // One leading dash still makes a value, which negative clocks need. Two dashes do
             // not: "--script --headless" is refused below as a missing value.
             o.clock = -86400;
             o.dataDir = "-odd";
         }},
        {"limits",
         {"--fps", "10000", "--seed", "18446744073709551615", "--seconds", "1e3"},
         [](Options& o) {
             o.fps = 10000;
             // The largest unsigned 64-bit number, which a signed type could not hold; one more is
             // refused in the bad rows.
             o.seed = 18446744073709551615ull;
             o.seconds = 1000.0;
         }},
        {"last value wins",
         {"--fps", "30", "--fps=50", "--scene", "A", "--scene", "B"},
         [](Options& o) {
             // The later value counts even when the two spellings are mixed: "--fps 30" and then
             // "--fps=50" give 50.
             o.fps = 50;
             o.scene = "B";
         }},
        {"help wins over bad flags", {"--fps", "0", "--nope", "--help"}, [](Options& o) { o.help = true; }},
    };
    for (const GoodRow& row : rows) {
        SCOPED_TRACE(row.name);
        CommandLineResult result = app::ParseCommandLine(std::span<const std::string_view>(row.args));
        ASSERT_TRUE(result.options) << result.error;
        EXPECT_EQ(result.error, "");
        // Made anew for each row, so that nothing set by an earlier row's expect carries over.
        Options expected;
        row.expect(expected);
        EXPECT_EQ(Describe(*result.options), Describe(expected));
    }
}

// One refused command line and the whole message it must give. The text is compared exactly, so
// rewording a message in the parser means changing its rows here.
struct BadRow {
    std::vector<std::string_view> args;
    const char* error;
};

TEST(CommandLineTest, BadCommandLinesSayWhatIsWrong) {
    // Several rows sit one step past a limit: 0 and 10001 for --fps, 2^64 for --seed, 16385 for a
    // screen side. Others fix which complaint is made: "--nope=3" names the flag without its
    // value, "--screen --help=no" reports the missing size and not the help flag, and "--script="
    // is worded differently from an empty separate argument as in "--scene" with "".
    const BadRow rows[] = {
        {{"--nope"}, "unknown flag \"--nope\""},
        {{"--nope=3"}, "unknown flag \"--nope\""},
        {{"-h"}, "unknown flag \"-h\""},
        {{"stray"}, "unexpected argument \"stray\""},
        {{"--headless", "extra"}, "unexpected argument \"extra\""},
        {{"--fps"}, "--fps needs a value: --fps N"},
        {{"--script", "--headless"}, "--script needs a value: --script FILE"},
        {{"--screen", "--help=no"}, "--screen needs a value: --screen WxH"},
        {{"--headless=1"}, "--headless takes no value"},
        {{"--fullscreen=yes"}, "--fullscreen takes no value"},
        // A window's flags where no window opens.
        {{"--headless", "--fullscreen"}, "--fullscreen: --headless runs the game without a window"},
        {{"--windowed", "--replay", "rec"}, "--windowed: --replay runs the game without a window"},
        {{"--autoplay="}, "--autoplay takes no value"},
        {{"--strategy", "zigzag"},
         "--strategy: \"zigzag\" is not one of best, worse, left, right, middle, straight"},
        {{"--help=yes"}, "--help takes no value"},
        {{"--version=2"}, "--version takes no value"},
        {{"--script="}, "--script: 1 required FILE missing"},
        {{"--scene", ""}, "--scene: the value is empty"},
        {{"--fps="}, "--fps: 1 required N missing"},
        {{"--fps", "0"}, "--fps: \"0\" is not a whole number from 1 to 10000"},
        {{"--fps", "-60"}, "--fps: \"-60\" is not a whole number from 1 to 10000"},
        {{"--fps", "10001"}, "--fps: \"10001\" is not a whole number from 1 to 10000"},
        {{"--fps", "29.97"}, "--fps: \"29.97\" is not a whole number from 1 to 10000"},
        {{"--fps", "60fps"}, "--fps: \"60fps\" is not a whole number from 1 to 10000"},
        {{"--fps", " 60"}, "--fps: \" 60\" is not a whole number from 1 to 10000"},
        {{"--seconds", "-1"}, "--seconds: \"-1\" is not a number of seconds from 0 to 100000000"},
        {{"--seconds", "inf"}, "--seconds: \"inf\" is not a number of seconds from 0 to 100000000"},
        {{"--seconds", "nan"}, "--seconds: \"nan\" is not a number of seconds from 0 to 100000000"},
        {{"--seconds", "1e999"}, "--seconds: \"1e999\" is not a number of seconds from 0 to 100000000"},
        {{"--seconds", "ten"}, "--seconds: \"ten\" is not a number of seconds from 0 to 100000000"},
        {{"--seconds", "1e18"}, "--seconds: \"1e18\" is not a number of seconds from 0 to 100000000"},
        {{"--seed", "-1"}, "--seed: \"-1\" is not a whole number from 0 to 18446744073709551615"},
        {{"--seed", "18446744073709551616"},
         "--seed: \"18446744073709551616\" is not a whole number from 0 to 18446744073709551615"},
        {{"--clock", "1.5"}, "--clock: \"1.5\" is not a whole number of seconds since 1970-01-01 UTC"},
        // Only a level with a map may be stored; the assets' count bounds it from above, when they
        // are found (the game refuses "--level 6" of five maps).
        {{"--level", "0"}, "--level: \"0\" is not a level number (1 or more)"},
        {{"--level", "-1"}, "--level: \"-1\" is not a level number (1 or more)"},
        {{"--level", "99999999999"}, "--level: \"99999999999\" is not a level number (1 or more)"},
        {{"--levels", "0"}, "--levels: \"0\" is not a whole number of at least 1"},
        {{"--soak-report", "-5"}, "--soak-report: \"-5\" is not a whole number of at least 1"},
        {{"--screen", "540"}, "--screen: \"540\" is not WIDTHxHEIGHT with both from 1 to 16384 pixels"},
        {{"--screen", "0x960"}, "--screen: \"0x960\" is not WIDTHxHEIGHT with both from 1 to 16384 pixels"},
        {{"--screen", "540x16385"},
         "--screen: \"540x16385\" is not WIDTHxHEIGHT with both from 1 to 16384 pixels"},
        {{"--screen", "540x960x2"},
         "--screen: \"540x960x2\" is not WIDTHxHEIGHT with both from 1 to 16384 pixels"},
        {{"--screen", "x960"}, "--screen: \"x960\" is not WIDTHxHEIGHT with both from 1 to 16384 pixels"},
        {{"--screen", "-540x960"},
         "--screen: \"-540x960\" is not WIDTHxHEIGHT with both from 1 to 16384 pixels"},
    };
    for (const BadRow& row : rows) {
        // Brackets around each argument keep blanks and empty values visible in a failure:
        // [--fps][ 60] or [--scene][].
        std::string joined;
        for (std::string_view arg : row.args) {
            joined += "[" + std::string(arg) + "]";
        }
        SCOPED_TRACE(joined);
        CommandLineResult result = app::ParseCommandLine(std::span<const std::string_view>(row.args));
        EXPECT_FALSE(result.options);
        EXPECT_EQ(result.error, row.error);
    }
}

// A long value is cut in the message as a script word is, whatever the flag.
TEST(CommandLineTest, EchoedValuesAreCut) {
    const std::string huge(100000, 'z');
    // The echo keeps 40 characters, and the dots that mark the cut stand outside the closing
    // quote.
    const std::string cut = "\"" + std::string(40, 'z') + "\"...";
    // The dashes count towards the 40 characters, so the message for this unknown flag shows "--"
    // and 38 letters.
    const std::string flag = "--" + huge;
    // The views in the rows point into huge and flag, so both must be named strings that outlive
    // the loop; a temporary built in place would leave a dangling view.
    const std::vector<std::pair<std::vector<std::string_view>, std::string>> rows = {
        {{"--strategy", huge},
         "--strategy: " + cut + " is not one of best, worse, left, right, middle, straight"},
        {{"--fps", huge}, "--fps: " + cut + " is not a whole number from 1 to 10000"},
        {{flag}, "unknown flag \"--" + std::string(38, 'z') + "\"..."},
        {{huge}, "unexpected argument " + cut},
    };
    for (const auto& [args, error] : rows) {
        EXPECT_EQ(app::ParseCommandLine(std::span<const std::string_view>(args)).error, error);
    }
}

TEST(CommandLineTest, VersionWinsOverEverythingButHelp) {
    // The bad --fps value stands before --version and the unknown flag after it, so neither an
    // earlier nor a later mistake may turn the request into an error.
    CommandLineResult version = Parse({"--fps", "0", "--version", "--nope"});
    ASSERT_TRUE(version.options) << version.error;
    EXPECT_TRUE(version.options->version);
    EXPECT_FALSE(version.options->help);

    // --version comes first here, so help wins by rank and not by position, and version is left
    // unset.
    CommandLineResult help = Parse({"--version", "--help"});
    ASSERT_TRUE(help.options) << help.error;
    EXPECT_TRUE(help.options->help);
    EXPECT_FALSE(help.options->version);
}

TEST(CommandLineTest, TheLaterOfFullscreenAndWindowedCounts) {
    struct Row {
        std::vector<std::string_view> args;
        // Three states: nullopt means that neither flag was given, which is not the same as false
        // for --windowed.
        std::optional<bool> fullscreen;
    };
    const Row rows[] = {
        {{}, std::nullopt},
        {{"--fullscreen"}, true},
        {{"--windowed"}, false},
        {{"--fullscreen", "--windowed"}, false},
        {{"--windowed", "--fps", "30", "--fullscreen"}, true},
    };
    for (const Row& row : rows) {
        CommandLineResult result = app::ParseCommandLine(std::span<const std::string_view>(row.args));
        ASSERT_TRUE(result.options) << result.error;
        // Compares the optionals themselves, so an empty one does not equal false. The argument
        // count is printed as a hint to the failing row.
        EXPECT_EQ(result.options->fullscreen, row.fullscreen) << row.args.size();
    }
    // --screen says it was given, so that it wins over the size the window had last time.
    const std::string_view screen[] = {"--screen", "540x960"};
    // The size given equals the default 540x960, so width and height alone could not tell that the
    // flag was there.
    EXPECT_TRUE(app::ParseCommandLine(std::span<const std::string_view>(screen)).options->screenGiven);
}

TEST(CommandLineTest, ArgvSkipsTheProgramName) {
    // An unknown flag stands in the program name's place: if the parser read entry 0, it would
    // answer with an error instead of options.
    const char* argv[] = {"--nope", "--fps", "25", nullptr};
    // The count of 3 leaves out the closing null pointer.
    CommandLineResult result = app::ParseCommandLine(3, argv);
    ASSERT_TRUE(result.options) << result.error;
    EXPECT_EQ(result.options->fps, 25);
}

TEST(CommandLineTest, UsageNamesEveryFlagAndItsDefault) {
    const std::string usage = app::UsageText();
    // The value names, such as N or FILE, are part of the text looked for. Each entry is searched
    // on its own, so the order and layout of the usage text are free to change.
    const char* expected[] = {
        "--headless",        "--script FILE", "--seconds S",
        "--fps N",           "--seed N",      "--data-dir DIR",
        "--assets DIR",      "--trace FILE",  "--state FILE",
        "--clock UNIX",      "--level N",     "--scene NAME",
        "--autoplay",        "--levels N",    "--screen WxH",
        "--screenshot FILE", "--help",        "default: 540x960",
        "default: MyGame",   "default: 60",   "default: 1 in headless, time-based otherwise",
    };
    for (const char* text : expected) {
        EXPECT_NE(usage.find(text), std::string::npos) << text;
    }
    EXPECT_NE(usage.find("--soak-report N"), std::string::npos);
    EXPECT_NE(usage.find("--strategy NAME"), std::string::npos);
    EXPECT_NE(usage.find("--record DIR"), std::string::npos);
    EXPECT_NE(usage.find("--replay DIR"), std::string::npos);
    EXPECT_NE(usage.find("frame DT"), std::string::npos);
    EXPECT_NE(usage.find("--version"), std::string::npos);
    // The window's keys are listed with the flags.
    for (const char* key :
         {"F11 or Alt+Enter", "Ctrl+Q", "Escape or P", "W, A, S, D", "Enter", "stick X Y", "focus lost"}) {
        EXPECT_NE(usage.find(key), std::string::npos) << key;
    }
}

} // namespace
