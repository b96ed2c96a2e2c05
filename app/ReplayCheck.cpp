/*
 * Compares a replay with its recording by turning each trace record into text and matching it
 * against the next line of the recorded file. Attach hooks Compare to the trace, Compare pulls
 * lines through NextRecorded, and Finish unhooks it and looks for a line left over. Only the first
 * difference is kept, in parted_, and it decides the result.
 */
#include "app/ReplayCheck.h"

#include "engine/trace/Trace.h"

namespace app {

namespace {

// A trace record longer than this is not one the game writes.
constexpr std::size_t kMaxRecordBytes = 1 << 20;
// How much of each of the two lines the message shows.
constexpr std::size_t kShownBytes = 400;

std::string Shown(const std::string& line) {
    return line.size() > kShownBytes ? line.substr(0, kShownBytes) + "..." : line;
}

} // namespace

// The listener holds this object's address, so it must not outlive it; after Finish trace_ is null
// and nothing is left to remove.
ReplayCheck::~ReplayCheck() {
    if (trace_) {
        trace_->RemoveListener(listener_);
    }
}

bool ReplayCheck::Open(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return false;
    }
    file_ = file;
    recorded_.open(file, std::ios::binary);
    return recorded_.is_open();
}

void ReplayCheck::Attach(engine::Trace& trace) {
    if (!recorded_.is_open()) {
        return;
    }
    trace_ = &trace;
    listener_ = trace.AddListener([this](const engine::Trace::Record& record) {
        // Invalid UTF-8 is replaced here instead of making dump throw.
        Compare(record.dump(-1, ' ', false, engine::Trace::Record::error_handler_t::replace));
    });
}

bool ReplayCheck::NextRecorded(std::string& line) {
    line.clear();
    std::streambuf* in = recorded_.rdbuf();
    for (;;) {
        int c = in->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // A last line without a newline still counts as a line.
            return !line.empty();
        }
        if (c == '\n') {
            return true;
        }
        // The rest of an overlong line is read but dropped, so the next call starts at a line's
        // beginning.
        if (line.size() < kMaxRecordBytes) {
            line += static_cast<char>(c);
        }
    }
}

void ReplayCheck::Compare(const std::string& replayed) {
    if (parted_) {
        return;
    }
    ++records_;
    std::string recorded;
    if (!NextRecorded(recorded)) {
        parted_ = "the replay goes on after the recording's last trace record: record " +
                  std::to_string(records_) + " of the replay is\n  replayed: " + Shown(replayed);
    } else if (recorded != replayed) {
        parted_ = "the replay parts from the recording at trace record " + std::to_string(records_) +
                  ":\n  recorded: " + Shown(recorded) + "\n  replayed: " + Shown(replayed);
    }
}

Status ReplayCheck::Finish(std::string& verdict) {
    if (trace_) {
        trace_->RemoveListener(listener_);
        trace_ = nullptr;
    }
    std::string more;
    // After 12 equal records, a 13th recorded line is reported as missing record 13.
    if (!parted_ && NextRecorded(more)) {
        parted_ = "the replay ended before the recording: trace record " + std::to_string(records_ + 1) +
                  " is missing from it\n  recorded: " + Shown(more);
    }
    if (parted_) {
        return Status::Fail(ExitCode::ReplayDiffers, file_.string() + ": " + *parted_);
    }
    verdict = "the replay matches the recording (" + std::to_string(records_) + " trace records)";
    return Status::Ok();
}

} // namespace app
