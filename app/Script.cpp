/*
 * Turns script text into commands, one per line, and reports the first bad line with its file name
 * and number. ParseScriptLine does the work for both sources: ParseScript runs it over a whole
 * text before anything is played, and StreamScript runs it on each line as it is read. Inside it
 * the command table gives the kind, ParseWords checks the arguments for that kind, and LineParser
 * keeps the error text. A missing command means either nothing to do or a failure, so callers must
 * look at the error string to tell them apart.
 */
#include "app/Script.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include "app/CommandLine.h"
#include "engine/core/CharConv.h"
#include "engine/input/Keyboard.h"

namespace app {

namespace {

// The carriage return counts as a space so that lines ending in CRLF parse like the others.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The words of one line, as views into it so that `until log` can take back the exact text
// between two of them.
std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i])) {
            ++i;
        }
        std::size_t start = i;
        while (i < line.size() && !IsSpace(line[i])) {
            ++i;
        }
        // Spaces at the end of a line leave start at the line's end, which must not become an
        // empty word.
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

// A leading '+' is allowed so that `clock +3600` reads as meant; from_chars takes only '-'.
std::string_view WithoutPlus(std::string_view word) {
    // A second sign keeps the plus in place, so `+-5` fails to parse instead of passing as -5. A
    // lone `+` is kept too, for the error message to show.
    if (word.size() > 1 && word[0] == '+' && word[1] != '-' && word[1] != '+') {
        word.remove_prefix(1);
    }
    return word;
}

// Parses the words of one line into a command; every error names the command and the word.
class LineParser {
public:
    // The name is kept as a view, so its text must outlive the parser; ParseScriptLine passes one
    // from the constant command table.
    explicit LineParser(std::string_view name) : name_(name) {}

    const std::string& Error() const { return error_; }

    // words[0] is the command itself, so words must not be empty. Callers run this check before
    // they index any argument.
    bool Count(const std::vector<std::string_view>& words, std::size_t arguments, std::string_view usage) {
        if (words.size() - 1 == arguments) {
            return true;
        }
        error_ = std::string(name_) + " takes " + std::to_string(arguments) +
                 (arguments == 1 ? " argument (" : " arguments (") + std::string(usage) + "), got " +
                 std::to_string(words.size() - 1);
        return false;
    }

    // The whole word must be used up, so `12x` is not a number. A number out of range passes the
    // first check only to get the more exact message of the second. `out` is written on success
    // alone.
    template <typename T> bool Finite(std::string_view word, T& out) {
        std::string_view digits = WithoutPlus(word);
        T value{};
        auto [end, ec] = engine::FromChars(digits.data(), digits.data() + digits.size(), value);
        if (end != digits.data() + digits.size() ||
            (ec != std::errc() && ec != std::errc::result_out_of_range)) {
            return Fail(word, "is not a number");
        }
        if (ec == std::errc::result_out_of_range || !std::isfinite(value)) {
            return Fail(word, "is not a finite number");
        }
        out = value;
        return true;
    }

    // Zero is accepted. `what` lets the message speak of a time limit where `until` uses the same
    // check. On a range error `out` already holds the refused value, so it may be used only after
    // true.
    bool Duration(std::string_view word, double& out, std::string_view what = "duration") {
        if (!Finite(word, out)) {
            return false;
        }
        if (out < 0.0) {
            return Fail(word, "is a negative " + std::string(what));
        }
        if (out > kMaxScriptSeconds) {
            return Fail(word, "is too long a " + std::string(what) + " (at most " +
                                  FormatLimit(kMaxScriptSeconds) + " s)");
        }
        return true;
    }

    // Unlike a duration this may be negative, so the limit applies to the size of the move in
    // either direction.
    bool ClockMove(std::string_view word, double& out) {
        if (!Finite(word, out)) {
            return false;
        }
        if (std::fabs(out) > kMaxScriptSeconds) {
            return Fail(word, "moves the clock too far (at most " + FormatLimit(kMaxScriptSeconds) +
                                  " s either way)");
        }
        return true;
    }

    // Reads a whole number from 0 to kMaxScriptFrames; finger numbers and screen sides are read
    // through it too and then held to their own tighter ranges.
    bool FrameCount(std::string_view word, std::int64_t& out) {
        std::string_view digits = WithoutPlus(word);
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        const std::string tooLarge =
            "is too large a frame count (at most " + FormatLimit(kMaxScriptFrames) + ")";
        // Stopping short of the word's end falls through to the checks below, which choose the
        // message: `1.5` reads as 1 and stops at the dot.
        if (ec == std::errc() && end == digits.data() + digits.size()) {
            if (out < 0) {
                return Fail(word, "is a negative frame count");
            }
            return out <= kMaxScriptFrames || Fail(word, tooLarge);
        }
        if (ec == std::errc::result_out_of_range && end == digits.data() + digits.size()) {
            return Fail(word, tooLarge);
        }
        // Parsing again as a real number separates `1.5` or `1e3`, which are numbers but not whole
        // ones, from `abc`, for which Finite sets its own error.
        double number = 0.0;
        if (!Finite(word, number)) {
            return false;
        }
        return Fail(word, "is not a whole number");
    }

    // Returns false in every case, so that a check can be written as `condition || Fail(...)` and
    // set the error only when the condition does not hold.
    bool Fail(std::string_view word, std::string_view what) {
        error_ = std::string(name_) + ": " + QuoteScriptWord(word) + " " + std::string(what);
        return false;
    }

    // Takes the message as it is, without the command's name in front, so the caller has to put
    // the name in.
    bool FailWith(std::string message) {
        error_ = std::move(message);
        return false;
    }

private:
    std::string_view name_;
    std::string error_;
};

// "until" stands for its three kinds here; ParseUntil picks the one its condition names.
struct CommandForm {
    std::string_view name;
    ScriptCommandKind kind;
};

// Read in both directions: ParseScriptLine looks up a kind by name and ScriptCommandName a name by
// kind. Names must stay unique, and a new kind needs a row here as well as a case in ParseWords.
constexpr CommandForm kCommands[] = {
    {"wait", ScriptCommandKind::Wait},     {"frames", ScriptCommandKind::Frames},
    {"down", ScriptCommandKind::Down},     {"move", ScriptCommandKind::Move},
    {"drag", ScriptCommandKind::Drag},     {"hold", ScriptCommandKind::Hold},
    {"up", ScriptCommandKind::Up},         {"pinch", ScriptCommandKind::Pinch},
    {"press", ScriptCommandKind::Press},   {"invoke", ScriptCommandKind::Invoke},
    {"clock", ScriptCommandKind::Clock},   {"until", ScriptCommandKind::UntilScene},
    {"quit", ScriptCommandKind::Quit},     {"frame", ScriptCommandKind::Frame},
    {"touch", ScriptCommandKind::Touch},   {"key", ScriptCommandKind::Key},
    {"screen", ScriptCommandKind::Screen}, {"call", ScriptCommandKind::Call},
    {"stick", ScriptCommandKind::Stick},   {"focus", ScriptCommandKind::Focus},
};

constexpr std::string_view kUntilUsage = "until screen NAME S, until scene S or until log TEXT S";

// Replaces the placeholder kind from the table with the one the condition names. The word counts
// are checked for each condition before its words are read, and the last word is the time limit in
// all three.
bool ParseUntil(const std::vector<std::string_view>& words, ScriptCommand& command, LineParser& p) {
    if (words.size() < 2) {
        return p.FailWith("until takes a condition and a time limit: " + std::string(kUntilUsage));
    }
    std::string_view what = words[1];
    if (what == "screen") {
        command.kind = ScriptCommandKind::UntilScreen;
        if (words.size() != 4) {
            return p.FailWith("until screen takes a screen name and a time limit (until screen NAME S)");
        }
        command.text = std::string(words[2]);
    } else if (what == "scene") {
        command.kind = ScriptCommandKind::UntilScene;
        if (words.size() != 3) {
            return p.FailWith("until scene takes a time limit only (until scene S)");
        }
    } else if (what == "log") {
        command.kind = ScriptCommandKind::UntilLog;
        if (words.size() < 4) {
            return p.FailWith("until log takes a log line and a time limit (until log TEXT S)");
        }
        // The text runs from its first word to the end of the word before the limit, so that
        // the spaces between its words stay exactly as written.
        const char* begin = words[2].data();
        // Both pointers lie in the same line, since the words are views into it. In `until log
        // door  open 5` the text runs from `door` to the end of `open`, with its two spaces kept.
        const char* end = words[words.size() - 2].data() + words[words.size() - 2].size();
        command.text = std::string(begin, end);
    } else {
        return p.FailWith("until: unknown condition " + QuoteScriptWord(what) + " (expected " +
                          std::string(kUntilUsage) + ")");
    }
    return p.Duration(words.back(), command.seconds, "time limit");
}

constexpr float kMaxFrameTime = 1.0f;
constexpr std::string_view kTouchUsage = "touch ID down X Y, touch ID move X Y, touch ID up or touch cancel";
// Fingers a recorded script may name: the mouse, a pinch's second finger and a few real touches.
constexpr int kMaxFinger = 9;

// `touch cancel` names no finger and is settled first; in the other forms the finger comes before
// the action.
bool ParseTouch(const std::vector<std::string_view>& words, ScriptCommand& command, LineParser& p) {
    if (words.size() == 2 && words[1] == "cancel") {
        command.touch = "cancel";
        return true;
    }
    if (words.size() < 3) {
        return p.FailWith("touch takes a finger and what it does: " + std::string(kTouchUsage));
    }
    std::int64_t finger = 0;
    if (!p.FrameCount(words[1], finger)) {
        return false;
    }
    if (finger > kMaxFinger) {
        return p.Fail(words[1], "is not a finger from 0 to " + std::to_string(kMaxFinger));
    }
    // The range check above makes the narrowing lossless.
    command.finger = static_cast<int>(finger);
    command.touch = std::string(words[2]);
    if (command.touch == "up") {
        return words.size() == 3 || p.FailWith("touch ID up takes nothing more");
    }
    if (command.touch != "down" && command.touch != "move") {
        return p.FailWith("touch: unknown action \"" + command.touch + "\" (expected " +
                          std::string(kTouchUsage) + ")");
    }
    // `down` and `move` need both coordinates: touch, finger, action, X and Y make five words.
    if (words.size() != 5) {
        return p.FailWith("touch ID " + command.touch + " takes a position (touch ID " + command.touch +
                          " X Y)");
    }
    return p.Finite(words[3], command.x) && p.Finite(words[4], command.y);
}

constexpr std::string_view kKeyUsage = "key NAME, key NAME down, key NAME up or key release";

bool ParseKey(const std::vector<std::string_view>& words, ScriptCommand& command, LineParser& p) {
    // Tested before the key lookup, so that `release` on its own is not taken for a key's name.
    if (words.size() == 2 && words[1] == "release") {
        command.key = "release";
        return true;
    }
    if (words.size() < 2 || words.size() > 3 ||
        (words.size() == 3 && words[2] != "down" && words[2] != "up")) {
        return p.FailWith("key takes a key and may take what it does: " + std::string(kKeyUsage));
    }
    std::optional<engine::Key> key = engine::Keyboard::KeyFromName(words[1]);
    if (!key) {
        return p.Fail(words[1], "is not a key the game reads");
    }
    // The name is stored as the keyboard spells it, not as the script wrote it, so later code
    // meets one spelling per key.
    command.text = std::string(engine::Keyboard::KeyName(*key));
    // `key NAME` alone becomes a tap; otherwise the third word, already checked to be `down` or
    // `up`, is kept.
    command.key = words.size() == 2 ? "tap" : std::string(words[2]);
    return true;
}

bool StickSide(std::string_view word, float& out, LineParser& p) {
    if (!p.Finite(word, out)) {
        return false;
    }
    // Both ends are allowed, so a stick pushed fully to one side can be written as exactly 1 or
    // -1.
    return (out >= -1.0f && out <= 1.0f) || p.Fail(word, "is not a stick position from -1 to 1");
}

bool ScreenSide(std::string_view word, int& out, LineParser& p) {
    std::int64_t side = 0;
    if (!p.FrameCount(word, side)) {
        return false;
    }
    // Checked while still 64 bits wide, so a large value is refused before the cast to int.
    // FrameCount lets 0 through, which is why the lower bound is tested here.
    if (side < 1 || side > kMaxScreenSide) {
        return p.Fail(word, "is not a screen side from 1 to " + std::to_string(kMaxScreenSide) + " pixels");
    }
    out = static_cast<int>(side);
    return true;
}

// Fills in the fields that belong to command.kind. In each case the word count is checked first
// and && stops at the first failure, so no missing word is read and the error describes the first
// problem.
bool ParseWords(const std::vector<std::string_view>& words, ScriptCommand& command, LineParser& p) {
    using K = ScriptCommandKind;
    switch (command.kind) {
    case K::Wait:
        return p.Count(words, 1, "wait S") && p.Duration(words[1], command.seconds);
    // Zero frames is accepted here, whereas `frame` below refuses a length of 0.
    case K::Frames:
        return p.Count(words, 1, "frames N") && p.FrameCount(words[1], command.frames);
    case K::Frame:
        if (!p.Count(words, 1, "frame DT") || !p.Finite(words[1], command.frameTime)) {
            return false;
        }
        // A window clamps its frames to a tenth of a second; a second is far beyond any of them.
        return (command.frameTime > 0.0f && command.frameTime <= kMaxFrameTime) ||
               p.Fail(words[1], "is not a frame time above 0 and at most 1 s");
    case K::Touch:
        return ParseTouch(words, command, p);
    case K::Key:
        return ParseKey(words, command, p);
    case K::Down:
        return p.Count(words, 2, "down X Y") && p.Finite(words[1], command.x) &&
               p.Finite(words[2], command.y);
    case K::Move:
        return p.Count(words, 2, "move X Y") && p.Finite(words[1], command.x) &&
               p.Finite(words[2], command.y);
    // For `drag` x and y hold an offset, not a position as for `down` and `move`.
    case K::Drag:
        return p.Count(words, 3, "drag DX DY S") && p.Finite(words[1], command.x) &&
               p.Finite(words[2], command.y) && p.Duration(words[3], command.seconds);
    case K::Hold:
        return p.Count(words, 1, "hold S") && p.Duration(words[1], command.seconds);
    case K::Up:
        return p.Count(words, 0, "up");
    case K::Pinch:
        return p.Count(words, 2, "pinch D S") && p.Finite(words[1], command.distance) &&
               p.Duration(words[2], command.seconds);
    // The name is not looked up here, so an unknown one passes the parser. It has to be a single
    // word: `press New Game` counts as two arguments and is refused.
    case K::Press:
        if (!p.Count(words, 1, "press NAME")) {
            return false;
        }
        command.text = std::string(words[1]);
        return true;
    case K::Invoke:
        if (!p.Count(words, 1, "invoke NAME")) {
            return false;
        }
        command.text = std::string(words[1]);
        return true;
    case K::Call:
        if (!p.Count(words, 1, "call NAME")) {
            return false;
        }
        command.text = std::string(words[1]);
        return true;
    case K::Stick:
        return p.Count(words, 2, "stick X Y") && StickSide(words[1], command.x, p) &&
               StickSide(words[2], command.y, p);
    case K::Focus:
        if (!p.Count(words, 1, "focus lost or focus gained")) {
            return false;
        }
        command.focus = std::string(words[1]);
        return command.focus == "lost" || command.focus == "gained" ||
               p.Fail(words[1], "is not lost or gained (focus lost, focus gained)");
    case K::Screen:
        return p.Count(words, 2, "screen W H") && ScreenSide(words[1], command.width, p) &&
               ScreenSide(words[2], command.height, p);
    case K::Clock:
        return p.Count(words, 1, "clock S") && p.ClockMove(words[1], command.seconds);
    case K::UntilScreen:
    case K::UntilScene:
    case K::UntilLog:
        return ParseUntil(words, command, p);
    case K::Quit:
        return p.Count(words, 0, "quit");
    }
    // Reached only by a kind that no case above handles. There is no default case, so compilers
    // that check switches over enums can point out a kind that was forgotten.
    return false;
}

} // namespace

std::string_view ScriptCommandName(ScriptCommandKind kind) {
    switch (kind) {
    // The table lists `until` under UntilScene alone, so a search for the other two kinds would
    // end in "?".
    case ScriptCommandKind::UntilScreen:
    case ScriptCommandKind::UntilScene:
    case ScriptCommandKind::UntilLog:
        return "until";
    default:
        break;
    }
    for (const CommandForm& form : kCommands) {
        if (form.kind == kind) {
            return form.name;
        }
    }
    return "?";
}

std::string FormatScriptError(std::string_view fileName, int line, std::string_view what) {
    return std::string(fileName) + ":" + std::to_string(line) + ": " + std::string(what);
}

// Gives no command both for a blank or comment-only line, with `error` empty, and for a bad line,
// with `error` set. The command owns copies of its texts, so `line` need not outlive the call.
std::optional<ScriptCommand> ParseScriptLine(std::string_view line, int lineNumber, std::string_view fileName,
                                             std::string& error) {
    error.clear();
    // The first # ends the line even inside a word: `press Door#2` is read as `press Door`. A log
    // text waited for by `until log` therefore cannot contain one.
    if (std::size_t hash = line.find('#'); hash != std::string_view::npos) {
        line = line.substr(0, hash);
    }
    std::vector<std::string_view> words = SplitWords(line);
    if (words.empty()) {
        return std::nullopt;
    }

    ScriptCommand command;
    command.line = lineNumber;
    const CommandForm* form = nullptr;
    for (const CommandForm& candidate : kCommands) {
        if (candidate.name == words[0]) {
            form = &candidate;
        }
    }
    if (form == nullptr) {
        error = FormatScriptError(fileName, lineNumber, "unknown command " + QuoteScriptWord(words[0]));
        return std::nullopt;
    }
    command.kind = form->kind;

    LineParser parser(form->name);
    if (!ParseWords(words, command, parser)) {
        error = FormatScriptError(fileName, lineNumber, parser.Error());
        return std::nullopt;
    }
    return command;
}

// One bad line refuses the whole script, and the commands parsed before it are dropped.
ScriptResult ParseScript(std::string_view text, std::string_view fileName) {
    Script script;
    script.fileName = std::string(fileName);

    int lineNumber = 0;
    std::size_t pos = 0;
    std::string error;
    while (pos < text.size()) {
        std::size_t newline = text.find('\n', pos);
        std::size_t lineEnd = newline == std::string_view::npos ? text.size() : newline;
        std::string_view line = text.substr(pos, lineEnd - pos);
        // Without a final newline this moves one past the end, which ends the loop; with one, pos
        // equals the size and no extra empty line is counted.
        pos = lineEnd + 1;
        // Blank and comment lines are counted as well, so that numbers in messages match the file.
        ++lineNumber;
        if (line.size() > kMaxScriptLineBytes) {
            return {std::nullopt, FormatScriptError(fileName, lineNumber,
                                                    "the line is longer than " +
                                                        std::to_string(kMaxScriptLineBytes) + " bytes")};
        }
        // ParseScriptLine clears `error` on each call, so text in it can only come from this line.
        if (std::optional<ScriptCommand> command = ParseScriptLine(line, lineNumber, fileName, error)) {
            script.commands.push_back(std::move(*command));
        } else if (!error.empty()) {
            return {std::nullopt, error};
        }
    }
    return {std::move(script), {}};
}

// The script was checked as a whole before it got here, so `error` stays empty and no command
// means the end. Each command is copied out and script_ stays unchanged.
std::optional<ScriptCommand> ParsedScript::Next(std::string& error) {
    error.clear();
    if (next_ >= script_.commands.size()) {
        return std::nullopt;
    }
    return script_.commands[next_++];
}

StreamScript::StreamScript(int fd, std::string fileName, bool owned, const std::atomic<bool>* stop)
    : fd_(fd), fileName_(std::move(fileName)), owned_(owned), stop_(stop) {
    // A file always has its next bytes ready (and the browser build's files cannot be polled):
    // only a pipe or a terminal is waited on.
    struct stat info {};
    // When fstat fails the kind of descriptor is unknown, and it is treated as one to wait on.
    waits_ = ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode);
}

// Standard input is passed in as not owned, so it stays open for the rest of the process.
StreamScript::~StreamScript() {
    if (owned_ && fd_ >= 0) {
        ::close(fd_);
    }
}

// Adds at least one byte to buffer_ and returns true, or returns false. False with an empty
// `error` means the input has ended or a stop was asked for; only a failed poll or read sets the
// message.
bool StreamScript::Fill(std::string& error) {
    constexpr std::size_t kChunk = 65536;
    // A poll with a timeout, so that a stop is seen while no input comes; a signal ends the
    // poll at once too.
    constexpr int kPollMs = 100;
    for (;;) {
        if (stop_ && stop_->load()) {
            return false;
        }
        pollfd wait{fd_, POLLIN, 0};
        // A regular file skips the poll and is treated as ready at once.
        int ready = waits_ ? ::poll(&wait, 1, kPollMs) : 1;
        if (ready < 0 && errno != EINTR) {
            error = fileName_ + ": cannot read the script: " + std::strerror(errno);
            return false;
        }
        // Covers both a timeout and an interrupted poll; going round again is what gets stop_
        // looked at.
        if (ready <= 0) {
            continue;
        }
        char chunk[kChunk];
        ssize_t count = ::read(fd_, chunk, sizeof chunk);
        // Neither case is a failure: a signal cut the read short, or a non-blocking descriptor had
        // nothing to give yet.
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (count < 0) {
            error = fileName_ + ": cannot read the script: " + std::strerror(errno);
            return false;
        }
        // A read of 0 bytes is the end of the input, not an error, so no message is set.
        if (count == 0) {
            return false;
        }
        buffer_.append(chunk, static_cast<std::size_t>(count));
        return true;
    }
}

// Takes lines out of buffer_ and calls Fill only when no complete line is left there. Blank and
// comment lines are passed over inside the loop, so an empty result with no error means the end.
std::optional<ScriptCommand> StreamScript::Next(std::string& error) {
    error.clear();
    for (;;) {
        std::size_t newline = buffer_.find('\n', start_);
        std::size_t length = (newline == std::string::npos ? buffer_.size() : newline) - start_;
        // This also applies to a line whose newline has not come yet, so input without newlines
        // cannot grow the buffer without limit. line_ counts finished lines, hence the + 1 in the
        // message.
        if (length > kMaxScriptLineBytes) {
            error = FormatScriptError(fileName_, line_ + 1,
                                      "the line is longer than " + std::to_string(kMaxScriptLineBytes) +
                                          " bytes");
            return std::nullopt;
        }
        if (newline == std::string::npos && !ended_) {
            // Only the unread part is kept, so the buffer holds one line and one read at most.
            buffer_.erase(0, start_);
            start_ = 0;
            if (!Fill(error)) {
                // With ended_ set, the next turn takes whatever is left in the buffer as the last
                // line, so a script need not end in a newline.
                ended_ = true;
                if (!error.empty()) {
                    return std::nullopt;
                }
            }
            continue;
        }
        // The input has ended and every byte is used up.
        if (newline == std::string::npos && start_ >= buffer_.size()) {
            return std::nullopt;
        }
        // This view points into buffer_ and is valid only until the buffer changes, which cannot
        // happen before ParseScriptLine has returned.
        std::string_view line(buffer_.data() + start_, length);
        // Steps over the newline if there is one. With `up\nqu` buffered, start_ goes from 0 to 3
        // and `qu` waits for the rest of its line.
        start_ += length + (newline == std::string::npos ? 0 : 1);
        ++line_;
        if (std::optional<ScriptCommand> command = ParseScriptLine(line, line_, fileName_, error)) {
            return command;
        }
        if (!error.empty()) {
            return std::nullopt;
        }
    }
}

// Standard input is played as it arrives, so a bad line shows up only when it is reached; a file
// is loaded and checked in full first. `stop` is used for standard input alone and must outlive
// the source returned.
std::unique_ptr<ScriptSource> OpenScript(const std::string& path, std::string& error,
                                         const std::atomic<bool>* stop) {
    if (path == "-") {
        return std::make_unique<StreamScript>(STDIN_FILENO, "<stdin>", false, stop);
    }
    ScriptResult loaded = LoadScript(path);
    if (!loaded.script) {
        error = loaded.error;
        return nullptr;
    }
    return std::make_unique<ParsedScript>(std::move(*loaded.script));
}

// Plays a file without loading it whole, so an error in a later line is found only when Next gets
// there.
std::unique_ptr<ScriptSource> OpenStreamedScript(const std::string& path, std::string& error) {
    // O_NONBLOCK keeps the open from hanging on a named pipe that has no writer; the check for a
    // regular file then turns it away.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // The message is built before the close below, which could overwrite errno.
        error = path + ": cannot open the script: " + (fd < 0 ? std::strerror(errno) : "not a regular file");
        if (fd >= 0) {
            ::close(fd);
        }
        return nullptr;
    }
    return std::make_unique<StreamScript>(fd, path, true);
}

// Prints without decimals, where std::to_string would add six to a double.
std::string FormatLimit(double limit) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", limit);
    return text;
}

// Makes any word fit to print in an error message: bytes outside printable ASCII, quotes and
// backslashes are written in hex, so a UTF-8 é appears as \xc3\xa9.
std::string QuoteScriptWord(std::string_view word) {
    constexpr std::size_t kMaxShown = 40;
    constexpr const char* kHex = "0123456789abcdef";
    std::string out = "\"";
    for (char c : word.substr(0, kMaxShown)) {
        // Plain char may be signed, and a negative value would give a wrong index into kHex.
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7e || c == '"' || c == '\\') {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0f];
        } else {
            out += c;
        }
    }
    // The dots stand outside the quotes to show that the word was cut, not that it contains them:
    // of 45 bytes, 40 are looked at.
    out += word.size() > kMaxShown ? "\"..." : "\"";
    return out;
}

// Reads everything up to the end of the input before parsing. OpenScript handles "-" itself, so
// reading standard input here serves direct callers.
ScriptResult LoadScript(const std::string& path) {
    const bool isStdin = path == "-";
    const std::string fileName = isStdin ? "<stdin>" : path;

    std::FILE* file = isStdin ? stdin : std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return {std::nullopt, fileName + ": cannot open the script: " + std::strerror(errno)};
    }

    // A folder opens but fails on the first read (EISDIR); checking ferror also catches I/O
    // errors part way, so a partly read script is never played as if it were the whole.
    std::string text;
    char buffer[4096];
    std::size_t n = 0;
    // fread returns 0 both at the end and on an error, so the loop alone cannot tell which it was.
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, n);
    }
    const bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may change errno.
    const int readErrno = errno;
    if (!isStdin) {
        std::fclose(file);
    }
    if (failed) {
        return {std::nullopt, fileName + ": cannot read the script: " + std::strerror(readErrno)};
    }
    return ParseScript(text, fileName);
}

} // namespace app
