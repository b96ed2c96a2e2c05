#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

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
};

// --record DIR: writes a run as a folder that --replay plays again headless, frame for frame:
//
//   DIR/script.txt  every frame as `frame DT` (its real length in a window) with the finger
//                   reports before it as `touch` lines, and `clock` where the device clock was
//                   moved by more than the frames' time;
//   DIR/store/      a copy of the data folder as it was before the game opened it;
//   DIR/run.json    the seed, clock, time zone, screen, fps, level and scene;
//   DIR/command.txt the command line that replays it.
//
// The script is flushed after every frame, so a run that crashed still leaves its frames.
class Recorder {
public:
    // Creates DIR (which must not hold a recording already) and copies the data folder into it.
    // Call before the game opens its store.
    bool Open(const std::filesystem::path& dir, const std::filesystem::path& dataDir, std::string& error);

    // Writes run.json and command.txt and records every frame and finger report of `host` from
    // now on. `run.clock` and `run.localOffset` are read from the host's clock.
    bool Attach(GameHost& host, RecordedRun run, std::string& error);

    // Stops recording; false when the script could not be written in full.
    bool Close(std::string& error);

    // --replay DIR: the recorded run's settings, or false with a message naming the file.
    static bool ReadRun(const std::filesystem::path& dir, RecordedRun& run, std::string& error);

    // A fresh copy of DIR/store in a new temporary folder, for one replay; the caller removes it.
    static bool CopyStore(const std::filesystem::path& dir, std::filesystem::path& copy, std::string& error);

private:
    // A script numbers its fingers 0 to 9; the platform's touches have numbers of their own
    // (from 10 on, one more for every touch): each finger on the screen is written as the
    // lowest number no other finger there has.
    static constexpr int kRecordedFingers = 10;
    int RecordedFinger(int fingerId, bool down);
    void WriteLine(const std::string& line);

    std::filesystem::path dir_;
    std::ofstream script_;
    GameHost* host_ = nullptr;
    // The number each finger on the screen is recorded under.
    std::map<int, int> recordedFingers_;
    // The device clock as the frames alone would have moved it.
    double expectedClock_ = 0.0;
};

} // namespace app
