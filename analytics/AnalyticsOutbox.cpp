/*
 * Appends JSON records to a bounded text file and rewrites that file when it is full. Append does
 * nothing after a failure or with an empty path; otherwise it has Count set the counters from the
 * existing file once, lets DropOldest make room, then opens the stream if needed and writes.
 * Between calls the counters stand in for the file, so they hold only while nothing else writes to
 * it. Fail is final: no later call clears its flag.
 */
#include "analytics/AnalyticsOutbox.h"

#include <cstdio>
#include <deque>
#include <system_error>

#include "engine/log/Log.h"

namespace game {

namespace {

// The first line of an outbox that has dropped events: {"dropped": N}.
bool DroppedCount(const std::string& line, std::uint64_t& count) {
    if (!line.starts_with("{\"dropped\":")) {
        return false;
    }
    // With exceptions off, malformed text parses to a discarded value, which is no object and so
    // fails the next test.
    nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
    if (!parsed.is_object() || !parsed["dropped"].is_number_unsigned()) {
        return false;
    }
    count = parsed["dropped"].get<std::uint64_t>();
    return true;
}

} // namespace

void AnalyticsOutbox::Fail(const std::string& what) {
    failed_ = true;
    out_.close();
    engine::LogLine("AnalyticsOutbox: cannot " + what + " " + file_.string());
}

void AnalyticsOutbox::Count() {
    counted_ = true;
    std::ifstream in(file_);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        // Only the first line can be the counter; the same text further down counts as a record.
        if (!(first && DroppedCount(line, dropped_)) && !line.empty()) {
            ++records_;
        }
        first = false;
    }
}

bool AnalyticsOutbox::DropOldest() {
    // Closed before the file is replaced; Append reopens it, so later lines go to the new file.
    out_.close();
    // At least 1, as the constructor keeps maxRecords_ at 4 or more. With 10000 records, 2500 go
    // and 7500 stay.
    const std::size_t drop = maxRecords_ / 4;
    std::deque<std::string> kept;
    {
        std::ifstream in(file_);
        std::string line;
        bool first = true;
        std::size_t skipped = 0;
        std::uint64_t ignored = 0;
        while (std::getline(in, line)) {
            bool counter = first && DroppedCount(line, ignored);
            first = false;
            if (counter || line.empty()) {
                continue;
            }
            if (skipped < drop) {
                ++skipped;
                continue;
            }
            kept.push_back(std::move(line));
        }
        dropped_ += skipped;
    }
    std::filesystem::path next = file_;
    next += ".new";
    {
        std::ofstream out(next, std::ios::trunc);
        out << nlohmann::ordered_json{{"dropped", dropped_}}.dump() << '\n';
        for (const std::string& line : kept) {
            out << line << '\n';
        }
        // Flushed first so that buffered write errors show in the stream's state before the old
        // file is replaced.
        out.flush();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(next, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(next, file_, ec);
    if (ec) {
        return false;
    }
    records_ = kept.size();
    engine::LogLine("AnalyticsOutbox: " + file_.string() + " is full; dropped its " + std::to_string(drop) +
                    " oldest events (" + std::to_string(dropped_) + " so far)");
    return true;
}

void AnalyticsOutbox::Append(const nlohmann::ordered_json& record) {
    if (failed_ || file_.empty()) {
        return;
    }
    if (!counted_) {
        Count();
    }
    if (records_ >= maxRecords_ && !DropOldest()) {
        Fail("make room in");
        return;
    }
    if (!out_.is_open()) {
        std::error_code ignored;
        std::filesystem::create_directories(file_.parent_path(), ignored);
        out_.open(file_, std::ios::app);
    }
    if (out_) {
        out_ << record.dump() << '\n';
        out_.flush();
    }
    if (!out_) {
        Fail("write");
        return;
    }
    ++records_;
}

} // namespace game
