#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/Status.h"

namespace engine {
class Trace;
}

namespace app {

// --replay: compares the replay's trace, record by record as it comes, with the one the
// recording holds (DIR/recorded-trace.jsonl, read a line at a time, so a long recording costs no
// memory), and says at the end whether the replay matches the recording or where the two first part.
class ReplayCheck {
public:
    ReplayCheck() = default;
    ~ReplayCheck();
    ReplayCheck(const ReplayCheck&) = delete;
    ReplayCheck& operator=(const ReplayCheck&) = delete;

    // Opens the recorded trace; false when the recording has none (one made before recordings
    // kept their trace): there is nothing to compare.
    bool Open(const std::filesystem::path& file);
    // Compares every record the trace emits from now on.
    void Attach(engine::Trace& trace);
    // Stops comparing. Ok when every record matched and the recorded trace has no more
    // (`verdict` says so); else a failure with exit status 3 that names the record where the two
    // part, with both lines.
    Status Finish(std::string& verdict);

private:
    void Compare(const std::string& replayed);
    // The recorded trace's next line; false at its end.
    bool NextRecorded(std::string& line);

    std::filesystem::path file_;
    std::ifstream recorded_;
    engine::Trace* trace_ = nullptr;
    int listener_ = 0;
    std::int64_t records_ = 0;
    // Where the two first parted, said once the replay ends.
    std::optional<std::string> parted_;
};

} // namespace app
