/*
 * Runs a small state machine: Init marks a request pending, Poll completes it after enough frames,
 * and only then do ActivateApp and LogEvent accept calls. An accepted call is written to the
 * outbox with a time stamp, then traced without one. The service keeps a reference to the outbox,
 * so the outbox must outlive it.
 */
#include "analytics/AppEventsService.h"

#include "analytics/AnalyticsOutbox.h"
#include "engine/core/Service.h"
#include "engine/device/DeviceClock.h"
#include "engine/trace/Trace.h"

namespace game {
namespace {
// Without a device clock the record goes out with no "time" field.
nlohmann::ordered_json Stamped(nlohmann::ordered_json record) {
    if (const engine::DeviceClock* clock = engine::Service<engine::DeviceClock>::TryGet()) {
        record["time"] = clock->UtcNow();
    }
    return record;
}
} // namespace

AppEventsService::AppEventsService(AnalyticsOutbox& outbox, std::function<std::uint64_t()> frameNow,
                                   std::string appId, std::int32_t initFrames)
    : outbox_(outbox), frameNow_(std::move(frameNow)), appId_(std::move(appId)),
      initFrames_(initFrames < 1 ? 1 : initFrames) {}

void AppEventsService::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHide) {
    onInitComplete_ = std::move(onInitComplete);
    onHide_ = std::move(onHide);
    if (initialized_) {
        // An initialised service answers a repeated request at once, on its next poll.
        pending_ = true;
        requestFrame_ = 0;
        return;
    }
    // A request made while one is pending keeps the first one's frame, so asking again does not
    // lengthen the wait.
    if (!pending_) {
        pending_ = true;
        requestFrame_ = frameNow_();
    }
}

void AppEventsService::Poll() {
    // With a request at frame 10 and initFrames_ 3, polls at frames 11 and 12 return here and the
    // one at 13 completes.
    if (!pending_ || frameNow_() < requestFrame_ + static_cast<std::uint64_t>(initFrames_)) {
        return;
    }
    // Cleared before the callback runs, so a callback that calls Init again leaves a new request
    // for the next poll.
    pending_ = false;
    initialized_ = true;
    // The callback may log events, which must see the service initialised.
    std::function<void()> complete = std::move(onInitComplete_);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    onInitComplete_ = nullptr;
    if (complete) {
        complete();
    }
}

bool AppEventsService::ActivateApp() {
    if (!initialized_) {
        return false;
    }
    outbox_.Append(Stamped({{"service", "app_events"}, {"app_id", appId_}, {"type", "activate_app"}}));
    engine::TraceEvent("app_activate");
    return true;
}

bool AppEventsService::LogEvent(std::string_view name, std::optional<float> valueToSum,
                                const Params& parameters) {
    if (!initialized_) {
        return false;
    }
    // Anything but an object, such as a null value, is sent as an empty object, so "params" has
    // one shape in the records.
    Params params = parameters.is_object() ? parameters : Params::object();
    nlohmann::ordered_json record = {
        {"service", "app_events"}, {"app_id", appId_}, {"type", "event"}, {"name", name}, {"params", params}};
    if (valueToSum) {
        record["value_to_sum"] = *valueToSum;
    }
    outbox_.Append(Stamped(std::move(record)));
    engine::TraceEvent("app_event", {{"name", name}, {"params", params}});
    return true;
}

} // namespace game
