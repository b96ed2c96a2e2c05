/*
 * Carries milestones from static calls to the two services, through a static queue while app
 * events is not ready. OnCreate starts the services, and the completion callback sends
 * activate-app before it drains the queue, oldest first. Log sends directly only when the service
 * is ready and nothing waits. Because the queue is static, waiting milestones outlive the
 * component and its scene.
 */
#include "analytics/PublishSDKManager.h"

#include <string>

#include "analytics/AppEventsService.h"
#include "analytics/ProgressionService.h"
#include "engine/core/Service.h"
#include "engine/log/Log.h"

namespace game {
namespace {

// Indexed by the value of Milestone, so the names must keep the order of that enum and grow with
// it.
const char* EventName(int milestone) {
    static const char* const names[] = {"Level Started", "Level Complete", "Level Failed",
                                        "rewarded_ads_shown"};
    return names[milestone];
}

} // namespace

void PublishSDKManager::OnCreate() {
    // Initialised before app events, since draining the queue later also sends progression events,
    // which would be refused otherwise.
    if (ProgressionService* progression = engine::Service<ProgressionService>::TryGet()) {
        progression->Initialize();
    }
    AppEventsService* appEvents = engine::Service<AppEventsService>::TryGet();
    if (appEvents == nullptr) {
        return;
    }
    // The usual case on a later scene load: the service outlived the previous scene, so no new
    // request is needed.
    if (appEvents->IsInitialized()) {
        appEvents->ActivateApp();
        return;
    }
    // Static callbacks: the service may complete after this scene, and this component, are gone.
    appEvents->Init(&PublishSDKManager::OnInitComplete, [](bool) {});
}

void PublishSDKManager::OnInitComplete() {
    // Looked up again because the services may have been uninstalled between the request and its
    // completion.
    AppEventsService* appEvents = engine::Service<AppEventsService>::TryGet();
    if (appEvents == nullptr || !appEvents->IsInitialized()) {
        return;
    }
    appEvents->ActivateApp();
    while (!pending_.empty()) {
        // Copied and removed before sending, so each entry is sent once and the reference passed
        // to Send does not point into the queue.
        Pending next = pending_.front();
        pending_.pop_front();
        Send(next);
    }
}

void PublishSDKManager::Log(Pending event) {
    AppEventsService* appEvents = engine::Service<AppEventsService>::TryGet();
    // The test for an empty queue keeps the order: an event logged while older ones still wait
    // goes behind them.
    if (appEvents != nullptr && appEvents->IsInitialized() && pending_.empty()) {
        Send(event);
        return;
    }
    // With a limit of 16, the 17th waiting event pushes out the first, and the size stays 16.
    if (pending_.size() >= kQueueLimit) {
        const Pending& oldest = pending_.front();
        std::string what = EventName(static_cast<int>(oldest.milestone));
        // An ad event carries level 0 only as a filler, so the message leaves the level out.
        if (oldest.milestone != Milestone::RewardedAdsShown) {
            what += " of level " + std::to_string(oldest.level);
        }
        engine::LogLine("PublishSDKManager: analytics queue full, dropped the oldest event (" + what + ")");
        pending_.pop_front();
    }
    pending_.push_back(event);
}

// The app-events service must be installed and initialised, as both callers check; the pointer is
// used here without a test.
void PublishSDKManager::Send(const Pending& event) {
    AppEventsService* appEvents = engine::Service<AppEventsService>::TryGet();
    ProgressionService* progression = engine::Service<ProgressionService>::TryGet();
    const char* name = EventName(static_cast<int>(event.milestone));
    if (event.milestone == Milestone::RewardedAdsShown) {
        appEvents->LogEvent(name, std::nullopt, AppEventsService::Params::object());
        return;
    }
    appEvents->LogEvent(name, std::nullopt, {{"level", event.level}});
    // The app event has already gone out, so without a progression service only that half is sent.
    if (progression == nullptr) {
        return;
    }
    switch (event.milestone) {
    case Milestone::LevelStarted:
        progression->NewProgressionEvent(ProgressionStatus::Start, "Level", event.level);
        // This second start event has no score; the level is part of its name, as in "Level03" for
        // level 3.
        progression->NewProgressionEvent(ProgressionStatus::Start, "Level0" + std::to_string(event.level));
        break;
    case Milestone::LevelComplete:
        progression->NewProgressionEvent(ProgressionStatus::Complete, "Level", event.level);
        break;
    case Milestone::LevelFailed:
        progression->NewProgressionEvent(ProgressionStatus::Fail, "Level", event.level);
        break;
    case Milestone::RewardedAdsShown:
        break;
    }
}

void PublishSDKManager::Log_level_started(std::int32_t level) {
    Log({Milestone::LevelStarted, level});
}

void PublishSDKManager::Log_level_complete(std::int32_t level) {
    Log({Milestone::LevelComplete, level});
}

void PublishSDKManager::Log_level_fail(std::int32_t level) {
    Log({Milestone::LevelFailed, level});
}

void PublishSDKManager::Log_rewarded_ads_shown() {
    Log({Milestone::RewardedAdsShown, 0});
}

} // namespace game
