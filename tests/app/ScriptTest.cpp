/*
 * Checks how script text becomes commands, and which error comes back when it can't. The same
 * syntax is fed in as a string, a file, standard input and an open pipe. Whole texts go through
 * ParseScript or LoadScript, which give either a script or an error, and good ones are flattened
 * by Describe into short lines that are compared as strings. StreamScript is asked for one command
 * at a time instead, so its tests have to order their writes, reads and closes so that a read
 * never waits for bytes that won't come.
 */
#include "app/Script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using app::ScriptCommand;
using app::ScriptCommandKind;
using app::ScriptResult;

// %g keeps six significant digits and drops trailing zeros, so 1.5 stays "1.5" and 86400 has no
// decimals. 2000.25 uses all six digits; a test value with more would be rounded here and hide a
// small parsing difference.
std::string Number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// One command as "LINE name fields", only the fields its kind uses.
std::string Describe(const ScriptCommand& c) {
    // The three until kinds share the name "until" in the expected lines, so their cases below add
    // the condition word themselves.
    std::string s = std::to_string(c.line) + " " + std::string(app::ScriptCommandName(c.kind));
    switch (c.kind) {
    case ScriptCommandKind::Wait:
    case ScriptCommandKind::Hold:
    case ScriptCommandKind::Clock:
        return s + " " + Number(c.seconds);
    case ScriptCommandKind::Frames:
        return s + " " + std::to_string(c.frames);
    // Nine significant digits are enough to tell any two floats apart. Number() would print
    // 0.0166666675 as 0.0166667, and a frame time that is slightly off would still match.
    case ScriptCommandKind::Frame: {
        char exact[32];
        std::snprintf(exact, sizeof exact, "%.9g", static_cast<double>(c.frameTime));
        return s + " " + exact;
    }
    case ScriptCommandKind::Touch:
        // A cancel has no finger number, and only down and move have a position, so "touch 0 up"
        // ends after its action. The parentheses matter: + binds tighter than ?:, so without them
        // the joined string would become the condition.
        return s + " " + (c.touch == "cancel" ? std::string() : std::to_string(c.finger) + " ") + c.touch +
               (c.touch == "down" || c.touch == "move" ? " " + Number(c.x) + " " + Number(c.y) : "");
    case ScriptCommandKind::Down:
    case ScriptCommandKind::Move:
        return s + " " + Number(c.x) + " " + Number(c.y);
    case ScriptCommandKind::Drag:
        return s + " " + Number(c.x) + " " + Number(c.y) + " " + Number(c.seconds);
    case ScriptCommandKind::Pinch:
        return s + " " + Number(c.distance) + " " + Number(c.seconds);
    case ScriptCommandKind::Press:
    case ScriptCommandKind::Invoke:
    case ScriptCommandKind::Call:
        return s + " " + c.text;
    case ScriptCommandKind::Key:
        // c.text is the key and c.key what happens to it. A release names no key, so the text is
        // left out for it.
        return s + (c.key == "release" ? std::string() : " " + c.text) + " " + c.key;
    case ScriptCommandKind::Screen:
        return s + " " + std::to_string(c.width) + " " + std::to_string(c.height);
    case ScriptCommandKind::Stick:
        return s + " " + Number(c.x) + " " + Number(c.y);
    case ScriptCommandKind::Focus:
        return s + " " + c.focus;
    case ScriptCommandKind::UntilScreen:
        return s + " screen " + c.text + " " + Number(c.seconds);
    case ScriptCommandKind::UntilScene:
        return s + " scene " + Number(c.seconds);
    case ScriptCommandKind::UntilLog:
        // The brackets show where the text stops, so a stray space at either end, or a limit left
        // inside the text, makes the comparison fail.
        return s + " log [" + c.text + "] " + Number(c.seconds);
    case ScriptCommandKind::Up:
    case ScriptCommandKind::Quit:
        return s;
    }
    // The switch has no default, which lets a compiler that warns about unhandled enum values
    // point at a newly added kind. Until that kind gets a case, its line ends in " ?" and matches
    // no expected line.
    return s + " ?";
}

// A failed parse gives an empty list, the same as a script without commands, so callers that need
// to know the difference check result.script first.
std::vector<std::string> DescribeAll(const ScriptResult& result) {
    std::vector<std::string> lines;
    if (result.script) {
        for (const ScriptCommand& c : result.script->commands) {
            lines.push_back(Describe(c));
        }
    }
    return lines;
}

TEST(ScriptTest, EveryCommandWithLineNumbersCountingBlankAndCommentLines) {
    const char* text = "# start a level\n"
                       "\n"
                       "press HomeView.startBtn   # the big button\n"
                       "wait 1.5\n"
                       "frames 3\n"
                       "   \t\n"
                       "down 270 100\r\n"
                       "move -10 2000.25\n"
                       "drag 0 -300 0.5\n"
                       "hold 0\n"
                       "up\n"
                       "\tpinch -40 0.25\n"
                       "invoke GameView.ClickWinViewBtn\n"
                       "clock -3600\n"
                       "clock +86400\n"
                       "until screen WinView 30\n"
                       "until scene 5#no space before the comment\n"
                       "until log Zombie Count: 8 5\n"
                       "press HomeView.upgradeBtns[0]\n"
                       "frame 0.0166666675\n"
                       "touch 0 down 270.5 100\n"
                       "touch 1 move -3 4\n"
                       "touch 0 up\n"
                       "touch cancel\n"
                       "key Escape\n"
                       "key p down\n"
                       "key Back up\n"
                       "key Right down\n"
                       "key space up\n"
                       "key release\n"
                       "screen 600 1000\n"
                       "call GameView.ClickWinViewBtn\n"
                       "key Return\n"
                       "stick 0.5 -1\n"
                       "stick 0 0\n"
                       "focus lost\n"
                       "focus gained\n"
                       "quit";
    ScriptResult result = app::ParseScript(text, "level1.txt");
    ASSERT_TRUE(result.script) << result.error;
    EXPECT_EQ(result.script->fileName, "level1.txt");
    // What is compared is the parsed value and not the spelling: "+86400" comes back as 86400, key
    // names come back in lower case, and a key without an action becomes a tap.
    const std::vector<std::string> expected = {
        "3 press HomeView.startBtn",
        "4 wait 1.5",
        "5 frames 3",
        "7 down 270 100",
        "8 move -10 2000.25",
        "9 drag 0 -300 0.5",
        "10 hold 0",
        "11 up",
        "12 pinch -40 0.25",
        "13 invoke GameView.ClickWinViewBtn",
        "14 clock -3600",
        "15 clock 86400",
        "16 until screen WinView 30",
        "17 until scene 5",
        "18 until log [Zombie Count: 8] 5",
        "19 press HomeView.upgradeBtns[0]",
        "20 frame 0.0166666675",
        "21 touch 0 down 270.5 100",
        "22 touch 1 move -3 4",
        "23 touch 0 up",
        "24 touch cancel",
        "25 key escape tap",
        "26 key p down",
        "27 key back up",
        "28 key right down",
        "29 key space up",
        "30 key release",
        "31 screen 600 1000",
        "32 call GameView.ClickWinViewBtn",
        "33 key return tap",
        "34 stick 0.5 -1",
        "35 stick 0 0",
        "36 focus lost",
        "37 focus gained",
        "38 quit",
    };
    EXPECT_EQ(DescribeAll(result), expected);
}

// Having nothing to do is not a fault: result.script is set and holds no commands, whereas a bad
// line leaves it unset.
TEST(ScriptTest, ScriptsWithoutCommandsAreGood) {
    for (const char* text : {"", "\n\n", "# only a comment\n   # and another\r\n\t\n"}) {
        SCOPED_TRACE(text);
        ScriptResult result = app::ParseScript(text, "empty.txt");
        ASSERT_TRUE(result.script) << result.error;
        EXPECT_TRUE(result.script->commands.empty());
    }
}

// A log text may contain spaces, so it can't be split into a fixed number of arguments. The last
// word is taken as the limit and what stands before it is the text: "Zombie Count: 8 5" gives
// "Zombie Count: 8" and 5. Spaces around the text are dropped, but runs of spaces and tabs inside
// it stay, as a log line has to match them.
TEST(ScriptTest, UntilLogTakesTheTextUpToTheLastWord) {
    struct Row {
        const char* line;
        const char* text;
        double limit;
    };
    const Row rows[] = {
        {"until log Zombie Count: 8 5", "Zombie Count: 8", 5.0},
        {"until log Level  2   started 0.5", "Level  2   started", 0.5},
        {"until log\tA\tB  3", "A\tB", 3.0},
        {"until log 42 1", "42", 1.0},
        // A forgotten limit cannot be told from a text that ends in a number.
        {"until log Zombie Count: 8", "Zombie Count:", 8.0},
        {"until log   padded out   7   ", "padded out", 7.0},
        {"until log Done 2 # the limit is 2, not the comment", "Done", 2.0},
        {"until log Coins: 10 20\r", "Coins: 10", 20.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        ScriptResult result = app::ParseScript(row.line, "s.txt");
        ASSERT_TRUE(result.script) << result.error;
        ASSERT_EQ(result.script->commands.size(), 1u);
        const ScriptCommand& c = result.script->commands[0];
        EXPECT_EQ(c.kind, ScriptCommandKind::UntilLog);
        EXPECT_EQ(c.text, row.text);
        // An exact comparison works here because the limits are whole numbers or 0.5, which a
        // double holds without rounding.
        EXPECT_EQ(c.seconds, row.limit);
    }
}

TEST(ScriptTest, BadLinesNameTheFileTheLineAndTheFault) {
    struct Row {
        const char* text;
        const char* error;
    };
    // Number faults are told apart by kind. 1e400 is past the range of a double, while 1e39 fits a
    // double but not a float, whose largest value is about 3.4e38, so as a position it is not
    // finite either. 1e3 is a number but not accepted as a whole one. Twenty nines are more than a
    // 64-bit integer holds, yet they must be reported as too large and not as a bad number. A
    // quoted word is cut after 40 characters, with dots after the closing quote.
    const Row rows[] = {
        {"jump 1", "s.txt:1: unknown command \"jump\""},
        {"Wait 1", "s.txt:1: unknown command \"Wait\""},
        {"\n# setup\n\nwait", "s.txt:4: wait takes 1 argument (wait S), got 0"},
        {"wait 1\r\n\r\nbogus\r\nalso bogus", "s.txt:3: unknown command \"bogus\""},
        {"wait 1 2", "s.txt:1: wait takes 1 argument (wait S), got 2"},
        {"up now", "s.txt:1: up takes 0 arguments (up), got 1"},
        {"quit 0", "s.txt:1: quit takes 0 arguments (quit), got 1"},
        {"down 1", "s.txt:1: down takes 2 arguments (down X Y), got 1"},
        {"drag 1 2", "s.txt:1: drag takes 3 arguments (drag DX DY S), got 2"},
        {"pinch 10", "s.txt:1: pinch takes 2 arguments (pinch D S), got 1"},
        {"press", "s.txt:1: press takes 1 argument (press NAME), got 0"},
        {"invoke A B", "s.txt:1: invoke takes 1 argument (invoke NAME), got 2"},
        {"clock", "s.txt:1: clock takes 1 argument (clock S), got 0"},
        {"frame", "s.txt:1: frame takes 1 argument (frame DT), got 0"},
        {"frame 0", "s.txt:1: frame: \"0\" is not a frame time above 0 and at most 1 s"},
        {"frame -0.01", "s.txt:1: frame: \"-0.01\" is not a frame time above 0 and at most 1 s"},
        {"frame 1e30", "s.txt:1: frame: \"1e30\" is not a frame time above 0 and at most 1 s"},
        {"touch 0", "s.txt:1: touch takes a finger and what it does: touch ID down X Y, touch ID move X Y, "
                    "touch ID up or touch cancel"},
        {"touch 10 up", "s.txt:1: touch: \"10\" is not a finger from 0 to 9"},
        {"touch 0 tap 1 2",
         "s.txt:1: touch: unknown action \"tap\" (expected touch ID down X Y, touch ID move X "
         "Y, touch ID up or touch cancel)"},
        {"touch 0 down 1", "s.txt:1: touch ID down takes a position (touch ID down X Y)"},
        {"touch 0 up 1", "s.txt:1: touch ID up takes nothing more"},
        {"key", "s.txt:1: key takes a key and may take what it does: key NAME, key NAME down, key NAME up or "
                "key release"},
        {"key F1", "s.txt:1: key: \"F1\" is not a key the game reads"},
        {"key q down", "s.txt:1: key: \"q\" is not a key the game reads"},
        {"key P twice",
         "s.txt:1: key takes a key and may take what it does: key NAME, key NAME down, key NAME "
         "up or key release"},
        {"key left tap", "s.txt:1: key takes a key and may take what it does: key NAME, key NAME down, key "
                         "NAME up or key release"},
        {"screen 0 960", "s.txt:1: screen: \"0\" is not a screen side from 1 to 16384 pixels"},
        {"screen 540 100000", "s.txt:1: screen: \"100000\" is not a screen side from 1 to 16384 pixels"},
        {"screen 540", "s.txt:1: screen takes 2 arguments (screen W H), got 1"},
        {"call", "s.txt:1: call takes 1 argument (call NAME), got 0"},
        {"stick 0.5", "s.txt:1: stick takes 2 arguments (stick X Y), got 1"},
        {"stick 1.5 0", "s.txt:1: stick: \"1.5\" is not a stick position from -1 to 1"},
        {"stick 0 nan", "s.txt:1: stick: \"nan\" is not a finite number"},
        {"focus", "s.txt:1: focus takes 1 argument (focus lost or focus gained), got 0"},
        {"focus away", "s.txt:1: focus: \"away\" is not lost or gained (focus lost, focus gained)"},
        // One line limit for a file and a pipe alike.
        {"wait 1\nwait 1 # ", "s.txt:2: the line is longer than 4096 bytes"},
        {"wait abc", "s.txt:1: wait: \"abc\" is not a number"},
        {"wait 1s", "s.txt:1: wait: \"1s\" is not a number"},
        {"wait 0x10", "s.txt:1: wait: \"0x10\" is not a number"},
        {"wait ++1", "s.txt:1: wait: \"++1\" is not a number"},
        {"wait inf", "s.txt:1: wait: \"inf\" is not a finite number"},
        {"clock nan", "s.txt:1: clock: \"nan\" is not a finite number"},
        {"wait 1e400", "s.txt:1: wait: \"1e400\" is not a finite number"},
        {"down 1e39 0", "s.txt:1: down: \"1e39\" is not a finite number"},
        {"move 1 x", "s.txt:1: move: \"x\" is not a number"},
        {"wait -1", "s.txt:1: wait: \"-1\" is a negative duration"},
        {"hold -0.5", "s.txt:1: hold: \"-0.5\" is a negative duration"},
        {"drag 1 2 -1", "s.txt:1: drag: \"-1\" is a negative duration"},
        {"pinch 10 -1", "s.txt:1: pinch: \"-1\" is a negative duration"},
        {"frames 2.5", "s.txt:1: frames: \"2.5\" is not a whole number"},
        {"frames 1e3", "s.txt:1: frames: \"1e3\" is not a whole number"},
        {"frames -3", "s.txt:1: frames: \"-3\" is a negative frame count"},
        {"frames three", "s.txt:1: frames: \"three\" is not a number"},
        {"frames inf", "s.txt:1: frames: \"inf\" is not a finite number"},
        {"frames 99999999999999999999",
         "s.txt:1: frames: \"99999999999999999999\" is too large a frame count (at most 1000000000)"},
        // Numbers past the limits would overflow the frame counts or end a wait at once.
        {"frames 1000000001",
         "s.txt:1: frames: \"1000000001\" is too large a frame count (at most 1000000000)"},
        {"wait 1e18", "s.txt:1: wait: \"1e18\" is too long a duration (at most 100000000 s)"},
        {"drag 1 1 1e9", "s.txt:1: drag: \"1e9\" is too long a duration (at most 100000000 s)"},
        {"until log X 1e300", "s.txt:1: until: \"1e300\" is too long a time limit (at most 100000000 s)"},
        {"clock -1e300",
         "s.txt:1: clock: \"-1e300\" moves the clock too far (at most 100000000 s either way)"},
        // A long or binary word is cut and escaped.
        {"jump\x01\x1b[2J\"\\", "s.txt:1: unknown command \"jump\\x01\\x1b[2J\\x22\\x5c\""},
        {"wait 1234567890123456789012345678901234567890123456789x",
         "s.txt:1: wait: \"1234567890123456789012345678901234567890\"... is not a number"},
        {"until", "s.txt:1: until takes a condition and a time limit: until screen NAME S, until scene S or "
                  "until log TEXT S"},
        {"until banner 5",
         "s.txt:1: until: unknown condition \"banner\" (expected until screen NAME S, until "
         "scene S or until log TEXT S)"},
        {"until screen WinView",
         "s.txt:1: until screen takes a screen name and a time limit (until screen NAME S)"},
        {"until screen Win View 5",
         "s.txt:1: until screen takes a screen name and a time limit (until screen NAME S)"},
        {"until scene", "s.txt:1: until scene takes a time limit only (until scene S)"},
        {"until scene MyGame 5", "s.txt:1: until scene takes a time limit only (until scene S)"},
        {"until log 5", "s.txt:1: until log takes a log line and a time limit (until log TEXT S)"},
        {"until log Zombie Count: x", "s.txt:1: until: \"x\" is not a number"},
        {"until scene -1", "s.txt:1: until: \"-1\" is a negative time limit"},
        {"until log Level # 2 started 5",
         "s.txt:1: until log takes a log line and a time limit (until log TEXT S)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::string text = row.text;
        if (text.ends_with("# ")) {
            text += std::string(app::kMaxScriptLineBytes, 'x');
        }
        ScriptResult result = app::ParseScript(text, "s.txt");
        EXPECT_FALSE(result.script);
        EXPECT_EQ(result.error, row.error);
    }
}

// A scratch folder per test, removed afterwards.
class LoadScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart, and the test name
        // does the same for the tests of this fixture.
        dir_ = std::filesystem::temp_directory_path() /
               ("shamble-script-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Made before the test body runs, because Write doesn't create folders.
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The stream is a temporary that is destroyed at the end of its statement, so the text is
    // flushed and the file closed before the path is returned and read. Binary mode keeps the line
    // endings as given.
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(LoadScriptTest, ReadsAFileAndNamesItInErrors) {
    std::string good = Write("good.txt", "wait 1\nup\n");
    ScriptResult result = app::LoadScript(good);
    ASSERT_TRUE(result.script) << result.error;
    EXPECT_EQ(result.script->fileName, good);
    EXPECT_EQ(DescribeAll(result), (std::vector<std::string>{"1 wait 1", "2 up"}));

    std::string bad = Write("bad.txt", "wait 1\n\nfly\n");
    EXPECT_EQ(app::LoadScript(bad).error, bad + ":3: unknown command \"fly\"");
}

// Opening and reading fail with different messages, each ending in the system's own reason. If
// such a failure passed for an empty script, a mistyped path would look like a run that had
// nothing to do.
TEST_F(LoadScriptTest, UnreadablePathsAreErrorsNotEmptyScripts) {
    std::string missing = (dir_ / "missing.txt").string();
    ScriptResult result = app::LoadScript(missing);
    EXPECT_FALSE(result.script);
    EXPECT_EQ(result.error, missing + ": cannot open the script: No such file or directory");

    // A folder opens like a file on Linux and only fails when read.
    result = app::LoadScript(dir_.string());
    EXPECT_FALSE(result.script);
    EXPECT_EQ(result.error, dir_.string() + ": cannot read the script: Is a directory");
}

TEST_F(LoadScriptTest, DashReadsStandardInput) {
    std::string path = Write("stdin.txt", "frames 2\nbogus\n");
    // Puts the file in place of standard input for the whole process, so the read meets an end of
    // file and doesn't wait for a terminal. It stays in place after this test.
    ASSERT_NE(std::freopen(path.c_str(), "rb", stdin), nullptr);
    ScriptResult result = app::LoadScript("-");
    // The dash is not used as the file name: errors say <stdin> instead. The good first line does
    // not keep the bad second one from failing the load.
    EXPECT_EQ(result.error, "<stdin>:2: unknown command \"bogus\"");
}

// A stream gives its commands one at a time and reads no further than the line asked for: a
// pipe whose writer has not finished still plays what has come.
TEST(StreamScriptTest, ReadsACommandAtATimeFromAnOpenPipe) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    app::StreamScript script(fds[0], "<stdin>", true);
    std::string error;
    // Writer and reader share one thread, so each text has to fit in the pipe's buffer, or write
    // would block with nobody left to read. ASSERT_EQ needs a function that returns void, and on
    // failure it leaves only this lambda, not the test.
    auto send = [&](std::string_view text) {
        ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    };

    send("# comment\n\nwait 1\n");
    std::optional<app::ScriptCommand> first = script.Next(error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->kind, app::ScriptCommandKind::Wait);
    EXPECT_EQ(first->line, 3);

    send("frames 2\nbogus\n");
    std::optional<app::ScriptCommand> second = script.Next(error);
    ASSERT_TRUE(second) << error;
    EXPECT_EQ(second->frames, 2);
    EXPECT_FALSE(script.Next(error));
    EXPECT_EQ(error, "<stdin>:5: unknown command \"bogus\"");

    // An endless line stops at the limit instead of filling memory.
    send(std::string(app::kMaxScriptLineBytes + 10, 'w'));
    EXPECT_FALSE(script.Next(error));
    EXPECT_EQ(error, "<stdin>:6: the line is longer than 4096 bytes");

    ::close(fds[1]);
}

TEST(StreamScriptTest, EndsAtTheEndOfTheStream) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "up", 2), 2); // the last line needs no newline
    ::close(fds[1]);
    // The write end was closed above, so a read past "up" reports the end of the stream. With it
    // still open, the second Next would wait for more bytes.
    app::StreamScript script(fds[0], "<stdin>", true);
    std::string error;
    ASSERT_TRUE(script.Next(error)) << error;
    // Next returns no command both at the end of the stream and on a fault, so a caller has to
    // look at the error text to tell them apart.
    EXPECT_FALSE(script.Next(error));
    EXPECT_EQ(error, "");
}

} // namespace
