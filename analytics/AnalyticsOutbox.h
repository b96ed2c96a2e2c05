#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace game {

// The file that every event accepted by the analytics services goes to, one JSON object per
// line, in order, for a sender (or a person) to deliver or read later: DATA/analytics-outbox.jsonl.
// Lines are appended and flushed as they come, so a crash loses none that were accepted. A file
// that cannot be written is reported once in the log; the events still reach the trace. An
// outbox with an empty path keeps nothing (tests that run the game without a data folder).
//
// The outbox is bounded, since nothing here sends it: once it holds `maxRecords` events, the
// oldest quarter of them is dropped (the file rewritten whole and put in place by a rename, so a
// crash leaves the old file or the new one), and its first line then counts every event dropped
// so far, {"dropped": N}. A reader skips that line or reports it.
class AnalyticsOutbox {
public:
    static constexpr const char* kFileName = "analytics-outbox.jsonl";
    // About 2000 levels' events, 2 MB.
    static constexpr std::size_t kMaxRecords = 10000;

    explicit AnalyticsOutbox(std::filesystem::path file, std::size_t maxRecords = kMaxRecords)
        : file_(std::move(file)), maxRecords_(maxRecords < 4 ? 4 : maxRecords) {}

    void Append(const nlohmann::ordered_json& record);
    const std::filesystem::path& file() const { return file_; }

private:
    // Reads the file there is: how many events it holds and how many were dropped before.
    void Count();
    // Drops the oldest quarter of the events.
    bool DropOldest();
    void Fail(const std::string& what);

    std::filesystem::path file_;
    std::size_t maxRecords_;
    std::ofstream out_;
    bool failed_ = false;
    bool counted_ = false;
    std::size_t records_ = 0;
    std::uint64_t dropped_ = 0;
};

} // namespace game
