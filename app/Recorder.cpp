/*
 * Records a run into a folder and reads such a folder back for a replay. Open prepares the folder
 * and copies the saved data, then Attach writes the run's settings and hooks observers into the
 * host, which turn input, calls and frames into script lines and trace records until Close unhooks
 * them. For a replay, ReadRun checks and loads the settings, and CopyStore puts the recorded data
 * into a temporary folder, so that the replay leaves the recording as it was.
 */
#include "app/Recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/GameHost.h"
#include "engine/device/DeviceClock.h"
#include "engine/input/Controls.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"
#include "engine/prefs/FileCopy.h"
#include "engine/prefs/StoreSnapshot.h"
#include "engine/trace/Trace.h"

namespace app {
namespace fs = std::filesystem;

namespace {

constexpr const char* kStoreFile = "prefs.sqlite3";
// run.json is a few lines; anything far larger is not one.
constexpr std::size_t kMaxRunFileBytes = 1 << 20;

// Enough digits that a float (frame times, positions) and a double (the clock) read back as
// the very same number.
std::string Exact(float value) {
    // Nine significant digits tell any two floats apart: 0.1f is written as 0.100000001.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

std::string Exact(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string Absolute(const fs::path& path) {
    std::error_code ec;
    // The weakly canonical form resolves links in the part of the path that exists and accepts a
    // rest that does not, as for a recording folder still to be made. On an error the path is
    // tidied by its text alone.
    fs::path full = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? fs::absolute(path).lexically_normal().string() : full.string();
}

// Whether `inner` is `outer` or a folder somewhere below it.
bool Within(const fs::path& inner, const fs::path& outer) {
    fs::path a = Absolute(inner);
    fs::path b = Absolute(outer);
    // Compares whole path elements, not characters: /data/rec lies within /data because all of
    // outer is matched, while /database does not, since "database" differs from "data". An inner
    // path shorter than outer leaves outer unmatched and gives false.
    auto [end, rest] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
    // A trailing empty element (a path ending in '/') matches anything.
    return end == b.end() || (std::next(end) == b.end() && end->empty());
}

// Empty when DIR may take a recording (it is new, or an empty folder, and no link); else why not.
std::string CheckRecordingFolder(const fs::path& dir, const fs::path& dataDir) {
    if (Within(dir, dataDir)) {
        return "is inside the data folder " + dataDir.string() +
               " (or is it); a recording goes into a folder of its own";
    }
    if (Within(dataDir, dir)) {
        return "holds the data folder " + dataDir.string() + "; a recording goes into a folder of its own";
    }
    std::error_code ec;
    // Looks at the link itself, not at its target, so a link is recognised below. The missing case
    // is tested before ec because a path that is not there may set ec as well.
    fs::file_status status = fs::symlink_status(dir, ec);
    if (status.type() == fs::file_type::not_found) {
        return {};
    }
    if (ec) {
        return "cannot be looked at: " + ec.message();
    }
    if (status.type() == fs::file_type::symlink) {
        return "is a symbolic link; a recording goes into a new or empty folder";
    }
    if (status.type() != fs::file_type::directory) {
        return "is not a folder";
    }
    if (!fs::is_empty(dir, ec) || ec) {
        return ec ? "cannot be read: " + ec.message()
                  : "is not empty; a recording goes into a new or empty folder, so that nothing there is "
                    "overwritten";
    }
    return {};
}

// Creates the folder, which must not be there yet (or be empty, for DIR itself).
std::string MakeFolder(const fs::path& dir, bool mayExist) {
    // mkdir fails on a name that is already taken, so success proves that the folder is new and
    // empty.
    if (::mkdir(dir.c_str(), 0755) == 0) {
        return {};
    }
    // Saved at once, because the file calls below may change errno before the message is built.
    int error = errno;
    std::error_code ec;
    // An existing folder passes if the caller allows it, it is a real directory rather than a link
    // to one, and it is empty.
    if (error == EEXIST && mayExist && fs::symlink_status(dir, ec).type() == fs::file_type::directory &&
        fs::is_empty(dir, ec)) {
        return {};
    }
    return dir.string() + ": cannot be created: " + std::strerror(error);
}

// The data folder's files into `to`: the store as one consistent snapshot, its journals left
// out (the snapshot holds what they held), every other plain file as it is.
std::string CopyDataFolder(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // No data folder yet means no saved progress: this counts as success and leaves the recorded
    // store empty.
    if (!fs::is_directory(from, ec)) {
        return {};
    }
    for (fs::directory_iterator it(from, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name == kStoreFile) {
            if (std::string problem = engine::SnapshotStore(it->path(), to / name); !problem.empty()) {
                return problem;
            }
            continue;
        }
        // Subfolders are passed over too. The regular-file test looks through links, so a link to
        // a plain file counts as one.
        if (name == std::string(kStoreFile) + "-wal" || name == std::string(kStoreFile) + "-shm" ||
            name == std::string(kStoreFile) + "-journal" || !it->is_regular_file(ec)) {
            continue;
        }
        if (std::string error = engine::CopyToNewFile(it->path(), to / name, true); !error.empty()) {
            return error;
        }
    }
    // The loop ends both at the last entry and on a read error; ec tells which it was.
    return ec ? from.string() + ": cannot be read: " + ec.message() : std::string();
}

// A small file read whole; false with the reason.
bool ReadSmallFile(const fs::path& path, std::string& text, std::string& reason) {
    // O_NONBLOCK keeps the open from hanging on a pipe that nobody writes to; the file type is
    // checked right after.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat info {};
    // Checks the open descriptor instead of the path, so that the file checked is the very file
    // read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = "is not a regular file";
        ::close(fd);
        return false;
    }
    char buffer[4096];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before it delivered anything, so it is simply tried again.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            reason = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (count == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(count));
        // Checked after each block, so the text never grows beyond the limit by more than one
        // buffer: 1048576 + 4096 bytes at most. The text is appended to, so the caller passes in
        // an empty string.
        if (text.size() > kMaxRunFileBytes) {
            reason = "is larger than " + std::to_string(kMaxRunFileBytes) + " bytes";
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return true;
}

// A JSON number or string as the command line would take it.
std::string Word(const nlohmann::json& value) {
    // A string loses its JSON quotes, so "Menu" becomes Menu; a number such as 60 becomes the text
    // 60.
    return value.is_string() ? value.get<std::string>() : value.dump();
}

} // namespace

std::string QuoteForShell(std::string_view word) {
    // An empty word is not plain: it has to come out as '' or the shell would drop the argument.
    bool plain = !word.empty();
    for (char c : word) {
        bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                    c == '.' || c == '_' || c == '-' || c == '+' || c == ',' || c == ':' || c == '@' ||
                    c == '%';
        plain = plain && safe;
    }
    if (plain) {
        return std::string(word);
    }
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'') {
            // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
            // added and a new one opened: it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// The checks come before anything is created, so a refused folder is left untouched. The store
// copy holds the data as it is during this call, which therefore belongs before the run changes
// that data.
Status Recorder::Open(const fs::path& dir, const fs::path& dataDir) {
    dir_ = dir;
    if (std::string reason = CheckRecordingFolder(dir, dataDir); !reason.empty()) {
        return Status::Fail(ExitCode::BadInput, dir.string() + ": " + reason);
    }
    std::error_code ec;
    if (dir.has_parent_path()) {
        // An error here is not looked at: without the parent, MakeFolder fails next and reports
        // the reason.
        fs::create_directories(dir.parent_path(), ec);
    }
    if (std::string problem = MakeFolder(dir, true); !problem.empty()) {
        return Status::Fail(ExitCode::BadInput, problem);
    }
    // The recording folder was new or empty a moment ago, so a store already in it is an error.
    if (std::string problem = MakeFolder(dir / "store", false); !problem.empty()) {
        return Status::Fail(ExitCode::BadInput, problem);
    }
    if (std::string problem = CopyDataFolder(dataDir, dir / "store"); !problem.empty()) {
        return Status::Fail(ExitCode::Failure, problem + " (for the recording in " + dir.string() + ")");
    }
    return Status::Ok();
}

// The observers set here hold this object's address, so it must neither move nor go away before
// Close has taken them out.
bool Recorder::Attach(GameHost& host, RecordedRun run, std::string& error) {
    host_ = &host;
    // With a manual clock, its present time and zone offset replace the ones passed in, because
    // the replay has to start from the time the game really sees.
    if (engine::ManualClock* clock = host.manualClock()) {
        run.clock = clock->UtcNow();
        // The offset is looked up for a whole second, rounded down: a clock of 12.75 asks for
        // second 12.
        run.localOffset = clock->LocalOffsetSeconds(static_cast<std::int64_t>(std::floor(run.clock)));
    }
    expectedClock_ = run.clock;
    screenWidth_ = run.screenWidth;
    screenHeight_ = run.screenHeight;

    nlohmann::ordered_json settings = {{"seed", run.seed},
                                       {"clock", run.clock},
                                       {"localOffset", run.localOffset},
                                       {"screen", {run.screenWidth, run.screenHeight}},
                                       {"fps", run.fps},
                                       {"level", nullptr},
                                       {"scene", run.scene},
                                       {"version", run.version},
                                       {"assets", run.assets}};
    // Without a level the key stays in the file as null; ReadRun insists that the key is there and
    // takes null as no level.
    if (run.level) {
        settings["level"] = *run.level;
    }
    NewFile runFile;
    NewFile command;
    // The chain stops at the first file that cannot be created, so the error names that one.
    if (!runFile.Create(dir_ / "run.json", error) || !command.Create(dir_ / "command.txt", error) ||
        !script_.Create(dir_ / "script.txt", error) || !trace_.Create(dir_ / "recorded-trace.jsonl", error)) {
        return false;
    }
    runFile.Write(settings.dump(1) + '\n');
    command.Write("shamble --replay " + QuoteForShell(dir_.string()) + " --trace replay-trace.jsonl\n");
    script_.Write("# A recorded run: shamble --replay on this folder plays it again headless.\n");
    // These two are complete and are closed now, so a write error stops the run before it starts;
    // the script and the trace stay open until Close.
    if (!runFile.Close(error) || !command.Close(error)) {
        return false;
    }

    host.input().SetReportObserver([this](const engine::Input::Report& report) {
        using Kind = engine::Input::Report::Kind;
        // A cancel lifts all fingers at once, so the numbers are freed and the next finger down
        // starts at 0 again.
        if (report.kind == Kind::CancelAll) {
            recordedFingers_.clear();
        }
        const bool fingerReport =
            report.kind == Kind::Down || report.kind == Kind::Move || report.kind == Kind::Up;
        // Looked up for finger reports alone, because RecordedFinger enters an unknown finger in
        // the map; a stick or focus report would otherwise take up a number.
        std::string finger =
            fingerReport ? std::to_string(RecordedFinger(report.fingerId, report.kind == Kind::Down)) : "";
        // Freed after the lookup: the "up" line still carries the number, and the next finger down
        // may have it again.
        if (report.kind == Kind::Up) {
            recordedFingers_.erase(report.fingerId);
        }
        switch (report.kind) {
        case Kind::Down:
            WriteLine("touch " + finger + " down " + Exact(report.position.x) + " " +
                      Exact(report.position.y));
            break;
        case Kind::Move:
            WriteLine("touch " + finger + " move " + Exact(report.position.x) + " " +
                      Exact(report.position.y));
            break;
        case Kind::Up:
            WriteLine("touch " + finger + " up");
            break;
        case Kind::CancelAll:
            WriteLine("touch cancel");
            break;
        case Kind::Stick:
            WriteLine("stick " + Exact(report.position.x) + " " + Exact(report.position.y));
            break;
        case Kind::FocusLost:
            WriteLine("focus lost");
            break;
        case Kind::FocusGained:
            WriteLine("focus gained");
            break;
        }
    });
    host.keyboard().SetReportObserver([this](std::optional<engine::Key> key, bool down) {
        // A report without a key stands for the release of the keys and is written as one line
        // that names none.
        WriteLine(key ? "key " + std::string(engine::Keyboard::KeyName(*key)) + (down ? " down" : " up")
                      : std::string("key release"));
    });
    host.controls().SetInvokeObserver(
        [this](std::string_view name) { WriteLine("call " + std::string(name)); });
    traceListener_ = host.trace().AddListener([this](const engine::Trace::Record& record) {
        // Indent -1 keeps a record on a single line, one record per line. The replace handler puts
        // a substitute character for invalid UTF-8, where the default would throw in the middle of
        // a run.
        trace_.Write(record.dump(-1, ' ', false, engine::Trace::Record::error_handler_t::replace) + '\n');
    });
    // The lines for a changed screen or clock go before the "frame" line, so a replay reading from
    // the top applies them before it runs that frame.
    host.SetFrameObserver([this](float deltaSeconds) {
        glm::ivec2 size = host_->input().screenSize();
        if (size.x != screenWidth_ || size.y != screenHeight_) {
            screenWidth_ = size.x;
            screenHeight_ = size.y;
            WriteLine("screen " + std::to_string(size.x) + " " + std::to_string(size.y));
        }
        // The device clock moved by other means than the frames (a script's `clock`).
        if (engine::ManualClock* clock = host_->manualClock()) {
            // Compares the clock with the sum of the frame times so far. Starting at 1000, a frame
            // of 0.5 s makes 1000.5 the expected time; if a script then adds 60, the clock shows
            // 1060.5 and "clock 60" is written.
            double moved = clock->UtcNow() - expectedClock_;
            if (moved != 0.0) {
                WriteLine("clock " + Exact(moved));
                expectedClock_ += moved;
            }
            // Summed in double from the float frame time, since the comparison above is exact and
            // a rounding difference would show up as a clock line.
            expectedClock_ += static_cast<double>(deltaSeconds);
        }
        WriteLine("frame " + Exact(deltaSeconds));
        // Flushing after every frame keeps the recording useful when the program dies: the frames
        // up to that point have left its buffers.
        script_.Flush();
        trace_.Flush();
    });
    return true;
}

void Recorder::WriteLine(const std::string& line) {
    script_.Write(line + '\n');
}

// Maps the device's finger ids to small script numbers, kept from down to up. Ids 7 and 9 become 0
// and 1; once 7 is lifted, a new id 12 gets 0.
int Recorder::RecordedFinger(int fingerId, bool down) {
    auto found = recordedFingers_.find(fingerId);
    if (found != recordedFingers_.end()) {
        return found->second;
    }
    // The lowest number no finger on the screen has; a finger the recording has not seen go down
    // keeps its own number when that is a script's.
    int number = 0;
    // Tries 0, 1, 2 and so on, and goes on only while the number is in use. With all of them in
    // use it ends at kRecordedFingers.
    for (bool taken = true; taken && number < kRecordedFingers; number += taken ? 1 : 0) {
        taken = false;
        for (const auto& [id, recorded] : recordedFingers_) {
            taken = taken || recorded == number;
        }
    }
    if (!down && fingerId >= 0 && fingerId < kRecordedFingers) {
        number = fingerId;
    }
    recordedFingers_[fingerId] = number;
    return number;
}

// The host must still exist here, as its observers are cleared through host_. They go before the
// files are closed, so that no report arrives for a closed file.
bool Recorder::Close(std::string& error) {
    // Never attached, or closed already: there is nothing to undo, and a second call is harmless.
    if (!host_) {
        return true;
    }
    host_->input().SetReportObserver({});
    host_->keyboard().SetReportObserver({});
    host_->controls().SetInvokeObserver({});
    host_->trace().RemoveListener(traceListener_);
    host_->SetFrameObserver({});
    host_ = nullptr;
    bool scriptWritten = script_.Close(error);
    // The trace is closed even when the script failed, with a text of its own, so that the
    // script's error is the one reported if both fail.
    std::string traceError;
    bool traceWritten = trace_.Close(traceError);
    if (scriptWritten && !traceWritten) {
        error = traceError;
    }
    return scriptWritten && traceWritten;
}

// An unreadable run.json or a missing script gives Failure, wrong content gives BadInput. The run
// is filled in after the content has passed its checks, so bad content leaves it unchanged.
Status Recorder::ReadRun(const fs::path& dir, RecordedRun& run) {
    fs::path path = dir / "run.json";
    const std::string name = path.string();
    std::string text;
    std::string reason;
    if (!ReadSmallFile(path, text, reason)) {
        return Status::Fail(ExitCode::Failure,
                            name + ": " + reason + " (--replay takes a folder made by --record)");
    }
    // Parsing with exceptions off returns a discarded value for broken JSON, which the object test
    // below catches.
    nlohmann::json settings = nlohmann::json::parse(text, nullptr, false);
    auto bad = [&](const std::string& what) {
        return Status::Fail(ExitCode::BadInput, name + ": not a recorded run: " + what);
    };
    if (!settings.is_object()) {
        return bad(settings.is_discarded() ? "not JSON" : "not a JSON object");
    }
    for (const char* key : {"seed", "clock", "localOffset", "screen", "fps", "level", "scene"}) {
        // Has to come before the lookups: operator[] on a changeable object would add a missing
        // key as null, and a missing level would pass for no level.
        if (!settings.contains(key)) {
            return bad(std::string("no \"") + key + "\"");
        }
    }
    const nlohmann::json& screen = settings["screen"];
    if (!screen.is_array() || screen.size() != 2) {
        return bad("\"screen\" is not [width, height]");
    }
    // The numbers that flags also set go through the flag table, so that they pass the very
    // checks the command line makes.
    std::vector<std::string> words = {"--seed=" + Word(settings["seed"]), "--fps=" + Word(settings["fps"]),
                                      "--screen=" + Word(screen[0]) + "x" + Word(screen[1]),
                                      "--scene=" + Word(settings["scene"])};
    if (!settings["level"].is_null()) {
        words.push_back("--level=" + Word(settings["level"]));
    }
    // The views point into the strings of words, so words must not grow or change from here on.
    std::vector<std::string_view> views(words.begin(), words.end());
    CommandLineResult parsed = ParseCommandLine(std::span<const std::string_view>(views));
    if (!parsed.options) {
        return bad(parsed.error);
    }
    // The flag text looks the same for 7 and "7", so the JSON type is checked separately. The type
    // test stands first because get would throw on a string; it also turns away negative numbers
    // and fractions.
    if (!settings["seed"].is_number_unsigned() || settings["seed"].get<std::uint64_t>() > UINT32_MAX) {
        return bad("\"seed\" is not a whole number from 0 to 4294967295");
    }
    if (!settings["scene"].is_string()) {
        return bad("\"scene\" is not a name");
    }
    const nlohmann::json& clock = settings["clock"];
    const nlohmann::json& offset = settings["localOffset"];
    // The bound of 1e12 keeps the clock far inside the range of a 64-bit whole number, to which
    // Attach converts it.
    if (!clock.is_number() || !std::isfinite(clock.get<double>()) || std::fabs(clock.get<double>()) > 1e12) {
        return bad("\"clock\" is not a time in UTC seconds");
    }
    if (!offset.is_number_integer() || offset.get<std::int64_t>() < -kMaxLocalOffset ||
        offset.get<std::int64_t>() > kMaxLocalOffset) {
        return bad("\"localOffset\" is not a time zone offset in whole seconds from -" +
                   std::to_string(kMaxLocalOffset) + " to " + std::to_string(kMaxLocalOffset));
    }
    // These two may be missing and are then read as empty texts; if present, they must be strings,
    // or value() below would throw.
    for (const char* key : {"version", "assets"}) {
        if (settings.contains(key) && !settings[key].is_string()) {
            return bad(std::string("\"") + key + "\" is not a text");
        }
    }
    const Options& options = *parsed.options;
    run.seed = static_cast<std::uint32_t>(settings["seed"].get<std::uint64_t>());
    run.clock = clock.get<double>();
    run.localOffset = offset.get<std::int64_t>();
    // Screen, frame rate, level and scene are taken from the parsed options, that is, in the form
    // that passed the flag checks.
    run.screenWidth = options.screenWidth;
    run.screenHeight = options.screenHeight;
    run.fps = options.fps;
    run.level = options.level;
    run.scene = options.scene;
    run.version = settings.value("version", std::string());
    run.assets = settings.value("assets", std::string());

    std::error_code ec;
    fs::path script = dir / "script.txt";
    // Checked here so that a folder without its script is reported before a replay begins.
    if (!fs::is_regular_file(script, ec)) {
        return Status::Fail(ExitCode::Failure, script.string() + ": the recorded script is missing");
    }
    return Status::Ok();
}

Status Recorder::CopyStore(const fs::path& dir, fs::path& copy) {
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (ec) {
        const char* variable = std::getenv("TMPDIR");
        return Status::Fail(ExitCode::Failure,
                            std::string(variable ? variable : "the temporary folder") +
                                ": no temporary folder for the replay's store: " + ec.message());
    }
    std::string pattern = (temp / "shamble-replay-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in the string itself and creates the folder for
    // this user alone.
    if (!mkdtemp(pattern.data())) {
        return Status::Fail(ExitCode::Failure, pattern + ": no temporary folder for the replay's store: " +
                                                   std::strerror(errno));
    }
    // Set as soon as the folder exists, so that after a later failure the caller still knows its
    // name.
    copy = pattern;
    fs::path store = dir / "store";
    fs::file_status status = fs::symlink_status(store, ec);
    // A recording without a store is accepted: the replay then starts from an empty folder.
    if (status.type() == fs::file_type::not_found) {
        return Status::Ok();
    }
    // The status is that of the entry itself, so a link to a folder is refused here as well.
    if (status.type() != fs::file_type::directory) {
        return Status::Fail(ExitCode::BadInput, store.string() + ": is not a folder");
    }
    // Unlike CopyDataFolder, this skips no entry: the first one that CopyToNewFile refuses ends
    // the copy with an error.
    for (fs::directory_iterator it(store, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // A recording may come from anywhere: a link in it is never followed.
        if (std::string error = engine::CopyToNewFile(it->path(), copy / it->path().filename(), false);
            !error.empty()) {
            return Status::Fail(ExitCode::BadInput, error + " (a recording's store holds plain files only)");
        }
    }
    // The loop also stops when reading the folder fails, and a store copied in part must not pass
    // for a whole one.
    if (ec) {
        return Status::Fail(ExitCode::Failure, store.string() + ": cannot be read: " + ec.message());
    }
    return Status::Ok();
}

} // namespace app
