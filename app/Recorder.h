#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/NewFile.h"
#include "app/Status.h"

namespace app {

class GameHost;

// What a recorded run was started with, so that its replay starts the same way. Written to
// DIR/run.json by --record and read back by --replay.
struct RecordedRun {
    std::uint32_t seed = 1;
    double clock = 0.0;           ///< The device clock at the start, UTC seconds.
    std::int64_t localOffset = 0; ///< The device's time zone then, seconds east of UTC.
    int screenWidth = 540;        ///< [Units: pixels]
    int screenHeight = 960;       ///< [Units: pixels]
    int fps = 60;                 ///< The frame time of frames the script does not time itself.
    std::optional<int> level;     ///< --level of the recorded run.
    std::string scene = "MyGame"; ///< --scene of the recorded run.
    std::string version;          ///< The program's version that made it; empty when unknown.
    std::string assets;           ///< The stamp of its assets (StampAssets); empty when unknown.
};

// The longest time zone offset run.json may hold, seconds either way of UTC.
constexpr std::int64_t kMaxLocalOffset = 2 * 24 * 3600;

// --record DIR: writes a run as a folder that --replay plays again headless, frame for frame:
//
//   DIR/script.txt  every frame as `frame DT` (its real length in a window) with what came
//                   before it: finger reports as `touch` lines, keys as `key` (a game controller's
//                   buttons among them), the controller's stick as `stick`, the window's focus as
//                   `focus`, a handler called
//                   by name (a script's `invoke`) as `call`, a new screen size as `screen`, and `clock` where
//                   the device clock was moved by more than the frames' time;
//   DIR/store/      a consistent copy of the data folder as it was before the game opened it;
//   DIR/run.json    the seed, clock, time zone, screen, fps, level, scene, version and assets;
//   DIR/recorded-trace.jsonl
//                   the run's trace from its first scene on, which the replay compares its own
//                   with (a --trace of the run may be DIR/trace.jsonl);
//   DIR/command.txt the command line that replays it, quoted for a POSIX shell.
//
// DIR must be new or an empty folder, and neither inside the data folder nor holding it; no file
// of the recording is written through a link or over a file that is there. The script and the
// trace are flushed after every frame, so a run that crashed still leaves its frames.
class Recorder {
public:
    // Creates DIR and copies the data folder into it. Call before the game opens its store. A
    // folder that may not hold a recording is exit 2; a copy that fails, exit 1.
    Status Open(const std::filesystem::path& dir, const std::filesystem::path& dataDir);

    // Writes run.json and command.txt and records every frame, input and trace record of `host`
    // from now on. `run.clock` and `run.localOffset` are read from the host's clock.
    bool Attach(GameHost& host, RecordedRun run, std::string& error);

    // Stops recording; false when the script or the trace could not be written in full.
    bool Close(std::string& error);

    // --replay DIR: the recorded run's settings, checked as the command line checks its flags;
    // a folder or file that cannot be read is exit 1, a run.json that is not a recorded run exit 2,
    // both naming the file and the reason.
    static Status ReadRun(const std::filesystem::path& dir, RecordedRun& run);

    // A fresh copy of DIR/store in a new temporary folder, for one replay; the caller removes it.
    // A store that holds anything but plain files (a link, a folder) is refused.
    static Status CopyStore(const std::filesystem::path& dir, std::filesystem::path& copy);

private:
    // A script numbers its fingers 0 to 9; the platform's touches have numbers of their own
    // (from 10 on, one more for every touch): each finger on the screen is written as the
    // lowest number no other finger there has.
    static constexpr int kRecordedFingers = 10;
    int RecordedFinger(int fingerId, bool down);
    void WriteLine(const std::string& line);

    std::filesystem::path dir_;
    NewFile script_;
    NewFile trace_;
    GameHost* host_ = nullptr;
    // The number each finger on the screen is recorded under.
    std::map<int, int> recordedFingers_;
    int traceListener_ = 0;
    // The device clock as the frames alone would have moved it.
    double expectedClock_ = 0.0;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
};

// A word for a POSIX shell: as it is when it holds only characters no shell treats specially,
// else in single quotes (a quote inside written as '\'').
std::string QuoteForShell(std::string_view word);

} // namespace app
