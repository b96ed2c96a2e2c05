#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"

namespace game {

// The bridge between the game and the two analytics services (Service<AppEventsService>,
// Service<ProgressionService>). The component, placed in the game scene, starts the services
// each time the scene loads: it initialises the progression service, then sends activate-app if
// the app-events service is already initialised, or asks it to initialise and sends activate-app
// when that completes.
//
// The static logging operations turn the level milestones into events, each as one app event
// plus its progression events, in this order:
//   Log_level_started(n)  "Level Started" {"level": n}; start "Level" score n; start "Level0n"
//   Log_level_complete(n) "Level Complete" {"level": n}; complete "Level" score n
//   Log_level_fail(n)     "Level Failed" {"level": n}; fail "Level" score n
//   Log_rewarded_ads_shown() "rewarded_ads_shown" {}
// A milestone logged before the app-events service is initialised is not lost: it waits, in
// order, in a queue of at most kQueueLimit entries, and is sent to both services as soon as the
// initialisation completes. A full queue drops its oldest entry and says so in the log.
class PublishSDKManager : public engine::Component {
public:
    static constexpr std::size_t kQueueLimit = 16;

    static void Describe(engine::FieldTable&) {}

    static void Log_level_started(std::int32_t level);
    static void Log_level_complete(std::int32_t level);
    static void Log_level_fail(std::int32_t level);
    static void Log_rewarded_ads_shown();

    static bool IsEditor() { return false; }

    // Milestones waiting for the app-events service.
    static std::size_t PendingCount() { return pending_.size(); }
    // Forgets the waiting milestones (a test starting afresh).
    static void ClearPending() { pending_.clear(); }

protected:
    void OnCreate() override;

private:
    enum class Milestone { LevelStarted, LevelComplete, LevelFailed, RewardedAdsShown };
    struct Pending {
        Milestone milestone;
        std::int32_t level;
    };

    static void Log(Pending event);
    static void Send(const Pending& event);
    static void OnInitComplete();

    static inline std::deque<Pending> pending_;
};

} // namespace game
