#pragma once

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
class AnalyticsOutbox {
public:
    static constexpr const char* kFileName = "analytics-outbox.jsonl";

    explicit AnalyticsOutbox(std::filesystem::path file) : file_(std::move(file)) {}

    void Append(const nlohmann::ordered_json& record);
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::ofstream out_;
    bool failed_ = false;
};

} // namespace game
