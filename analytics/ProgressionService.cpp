/*
 * Turns a progression event into one outbox record and one trace event built from the same fields.
 * Initialize must have been called first, or the event is refused. The outbox is held by reference
 * and must outlive the service.
 */
#include "analytics/ProgressionService.h"

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsOutbox.h"
#include "engine/core/Service.h"
#include "engine/device/DeviceClock.h"
#include "engine/trace/Trace.h"

namespace game {

const char* ProgressionService::StatusName(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start:
        return "start";
    case ProgressionStatus::Complete:
        return "complete";
    case ProgressionStatus::Fail:
        return "fail";
    }
    // Reached only by a value outside the enum, which is named like Start.
    return "start";
}

bool ProgressionService::NewProgressionEvent(ProgressionStatus status, std::string_view progression,
                                             std::optional<std::int32_t> score) {
    if (!initialized_) {
        return false;
    }
    // These fields are shared by both outputs; "service" and "time" are added to the outbox record
    // alone.
    nlohmann::ordered_json fields = {{"status", StatusName(status)}, {"progression", progression}};
    if (score) {
        fields["score"] = *score;
    }
    nlohmann::ordered_json record = {{"service", "progression"}};
    // The ordered object keeps insertion order, so "service" stays first in the line.
    record.update(fields);
    if (const engine::DeviceClock* clock = engine::Service<engine::DeviceClock>::TryGet()) {
        record["time"] = clock->UtcNow();
    }
    outbox_.Append(record);
    engine::TraceEvent("progression", fields);
    return true;
}

} // namespace game
