#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game {

class AnalyticsOutbox;

// The app-events service: named events with a dictionary of parameters, and the activate-app
// call. It must be initialised first, and initialisation completes on a later frame than the
// request (after `initFrames` frames, counted by Poll), as a real service's does over the
// network. Until then it accepts nothing. Each accepted call goes to the outbox and to the trace
// (`app_event` with `name` and `params`, `app_activate`).
//
// Reached through Service<AppEventsService>; it lives for the whole run, through scene loads.
class AppEventsService {
public:
    using Params = nlohmann::ordered_json;

    // `frameNow` tells the current frame number; `appId` identifies the game in the records.
    AppEventsService(AnalyticsOutbox& outbox, std::function<std::uint64_t()> frameNow, std::string appId,
                     std::int32_t initFrames);

    bool IsInitialized() const { return initialized_; }
    // Requests initialisation; `onInitComplete` runs when it completes. A second request while
    // one is pending replaces the callbacks. `onHide` is called with whether the game is shown
    // (this service never hides the game, so never calls it).
    void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onHide);
    // Completes a pending initialisation once enough frames have passed; once per frame.
    void Poll();

    // False, and nothing sent, when not initialised.
    bool ActivateApp();
    bool LogEvent(std::string_view name, std::optional<float> valueToSum, const Params& parameters);

private:
    AnalyticsOutbox& outbox_;
    std::function<std::uint64_t()> frameNow_;
    std::string appId_;
    std::int32_t initFrames_;
    bool initialized_ = false;
    bool pending_ = false;
    std::uint64_t requestFrame_ = 0;
    std::function<void()> onInitComplete_;
    std::function<void(bool)> onHide_;
};

} // namespace game
