#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class AnalyticsOutbox;

// The status of a progression event.
enum class ProgressionStatus { Start, Complete, Fail };

// The progression-analytics service: start, complete and fail events of named progression steps
// ("Level", "Level03") with an optional integer score. It initialises at once when asked and
// accepts nothing before. Each accepted event goes to the outbox and to the trace
// (`progression` with `status`, `progression` and `score` when there is one).
//
// Reached through Service<ProgressionService>; it lives for the whole run.
class ProgressionService {
public:
    explicit ProgressionService(AnalyticsOutbox& outbox) : outbox_(outbox) {}

    void Initialize() { initialized_ = true; }
    bool IsInitialized() const { return initialized_; }

    // False, and nothing sent, when not initialised.
    bool NewProgressionEvent(ProgressionStatus status, std::string_view progression,
                             std::optional<std::int32_t> score = std::nullopt);

    static const char* StatusName(ProgressionStatus status);

private:
    AnalyticsOutbox& outbox_;
    bool initialized_ = false;
};

} // namespace game
