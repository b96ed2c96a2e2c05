#pragma once

#include <filesystem>

#include "analytics/AnalyticsOutbox.h"
#include "analytics/AnalyticsSettings.h"
#include "analytics/AppEventsService.h"
#include "analytics/ProgressionService.h"
#include "engine/core/SceneSystem.h"

namespace engine {
struct Time;
}

namespace game {

// The two analytics services and their outbox for one run of the program, made by the program
// and installed as Service<AppEventsService> and Service<ProgressionService> while it lives. As
// a scene system it gives the app-events service its turn once per frame (its initialisation
// completes there), through every scene load.
class AnalyticsServices final : public engine::SceneSystem {
public:
    // The outbox is DATA/analytics-outbox.jsonl (none without a data folder); `time` counts the
    // frames.
    AnalyticsServices(const std::filesystem::path& dataDir, const AnalyticsSettings& settings,
                      const engine::Time& time);
    ~AnalyticsServices() override;
    AnalyticsServices(const AnalyticsServices&) = delete;
    AnalyticsServices& operator=(const AnalyticsServices&) = delete;

    void Install();
    void Uninstall();

    void OnFrameMotion(float frameSeconds) override;

    AnalyticsOutbox& outbox() { return outbox_; }
    AppEventsService& appEvents() { return appEvents_; }
    ProgressionService& progression() { return progression_; }

private:
    AnalyticsOutbox outbox_;
    AppEventsService appEvents_;
    ProgressionService progression_;
    bool installed_ = false;
};

} // namespace game
