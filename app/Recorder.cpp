#include "app/Recorder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "engine/device/DeviceClock.h"
#include "engine/input/Input.h"

namespace app {
namespace fs = std::filesystem;

namespace {

// Enough digits that a float (frame times, positions) and a double (the clock) read back as
// the very same number.
std::string Exact(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

std::string Exact(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

bool CopyFolder(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (!ec && fs::is_directory(from)) {
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    }
    if (ec) {
        error = from.string() + ": cannot be copied to " + to.string() + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace

bool Recorder::Open(const fs::path& dir, const fs::path& dataDir, std::string& error) {
    dir_ = dir;
    std::error_code ec;
    if (fs::exists(dir / "script.txt", ec)) {
        error = (dir / "script.txt").string() + ": the folder holds a recording already";
        return false;
    }
    fs::create_directories(dir, ec);
    if (ec) {
        error = dir.string() + ": cannot be created: " + ec.message();
        return false;
    }
    return CopyFolder(dataDir, dir / "store", error);
}

bool Recorder::Attach(GameHost& host, RecordedRun run, std::string& error) {
    host_ = &host;
    if (engine::ManualClock* clock = host.manualClock()) {
        run.clock = clock->UtcNow();
        run.localOffset = clock->LocalOffsetSeconds(static_cast<std::int64_t>(std::floor(run.clock)));
    }
    expectedClock_ = run.clock;

    nlohmann::ordered_json settings = {{"seed", run.seed},
                                       {"clock", run.clock},
                                       {"localOffset", run.localOffset},
                                       {"screen", {run.screenWidth, run.screenHeight}},
                                       {"fps", run.fps},
                                       {"level", nullptr},
                                       {"scene", run.scene}};
    if (run.level) {
        settings["level"] = *run.level;
    }
    std::ofstream runFile(dir_ / "run.json");
    runFile << settings.dump(1) << '\n';
    std::ofstream command(dir_ / "command.txt");
    command << "shamble --replay " << dir_.string() << " --trace replay-trace.jsonl\n";
    script_.open(dir_ / "script.txt");
    script_ << "# A recorded run: shamble --replay on this folder plays it again headless.\n";
    if (!runFile || !command || !script_) {
        error = dir_.string() + ": the recording cannot be written";
        return false;
    }

    host.input().SetReportObserver([this](const engine::Input::Report& report) {
        using Kind = engine::Input::Report::Kind;
        if (report.kind == Kind::CancelAll) {
            recordedFingers_.clear();
        }
        std::string finger = std::to_string(RecordedFinger(report.fingerId, report.kind == Kind::Down));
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
        }
    });
    host.SetFrameObserver([this](float deltaSeconds) {
        // The device clock moved by other means than the frames (a script's `clock`).
        if (engine::ManualClock* clock = host_->manualClock()) {
            double moved = clock->UtcNow() - expectedClock_;
            if (moved != 0.0) {
                WriteLine("clock " + Exact(moved));
                expectedClock_ += moved;
            }
            expectedClock_ += static_cast<double>(deltaSeconds);
        }
        WriteLine("frame " + Exact(deltaSeconds));
        script_.flush();
    });
    return true;
}

void Recorder::WriteLine(const std::string& line) {
    script_ << line << '\n';
}

int Recorder::RecordedFinger(int fingerId, bool down) {
    auto found = recordedFingers_.find(fingerId);
    if (found != recordedFingers_.end()) {
        return found->second;
    }
    // The lowest number no finger on the screen has; a finger the recording has not seen go down
    // keeps its own number when that is a script's.
    int number = 0;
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

bool Recorder::Close(std::string& error) {
    if (!host_) {
        return true;
    }
    host_->input().SetReportObserver({});
    host_->SetFrameObserver({});
    host_ = nullptr;
    script_.close();
    if (!script_) {
        error = (dir_ / "script.txt").string() + ": the recording could not be written in full";
        return false;
    }
    return true;
}

bool Recorder::ReadRun(const fs::path& dir, RecordedRun& run, std::string& error) {
    fs::path path = dir / "run.json";
    std::ifstream in(path);
    if (!in) {
        error = path.string() + ": no recorded run here (--replay takes a folder made by --record)";
        return false;
    }
    try {
        nlohmann::json settings = nlohmann::json::parse(in);
        run.seed = settings.at("seed").get<std::uint32_t>();
        run.clock = settings.at("clock").get<double>();
        run.localOffset = settings.at("localOffset").get<std::int64_t>();
        run.screenWidth = settings.at("screen").at(0).get<int>();
        run.screenHeight = settings.at("screen").at(1).get<int>();
        run.fps = settings.at("fps").get<int>();
        run.level = settings.at("level").is_null() ? std::nullopt
                                                   : std::optional<int>(settings.at("level").get<int>());
        run.scene = settings.at("scene").get<std::string>();
    } catch (const nlohmann::json::exception& e) {
        error = path.string() + ": not a recorded run: " + e.what();
        return false;
    }
    if (!fs::is_regular_file(dir / "script.txt")) {
        error = (dir / "script.txt").string() + ": the recorded script is missing";
        return false;
    }
    return true;
}

bool Recorder::CopyStore(const fs::path& dir, fs::path& copy, std::string& error) {
    std::string pattern = (fs::temp_directory_path() / "shamble-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error = pattern + ": no temporary folder for the replay's store";
        return false;
    }
    copy = pattern;
    return CopyFolder(dir / "store", copy, error);
}

} // namespace app
