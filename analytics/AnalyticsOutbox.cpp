/*
 * Opens the file on the first record, not at construction, and keeps it open; the first failure to
 * open or write turns later calls into no-ops.
 */
#include "analytics/AnalyticsOutbox.h"

#include "engine/log/Log.h"

namespace game {

void AnalyticsOutbox::Append(const nlohmann::ordered_json& record) {
    if (failed_ || file_.empty()) {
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
    // Catches a failed open as well as a failed write or flush.
    if (!out_) {
        failed_ = true;
        engine::LogLine("AnalyticsOutbox: cannot write " + file_.string());
    }
}

} // namespace game
