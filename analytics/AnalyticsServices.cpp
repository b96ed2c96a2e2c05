/*
 * Owns the shared outbox and both services, and publishes pointers to the services through
 * Service<T>. Destruction withdraws those pointers before the members go. The per-frame call
 * drives the app-events initialisation, which would otherwise stay pending.
 */
#include "analytics/AnalyticsServices.h"

#include "engine/core/Service.h"
#include "engine/time/Time.h"

namespace game {

// outbox_ is declared first, so it exists before the services that keep a reference to it. `time`
// is captured by reference and must outlive this object.
AnalyticsServices::AnalyticsServices(const std::filesystem::path& dataDir, const AnalyticsSettings& settings,
                                     const engine::Time& time)
    : outbox_(dataDir.empty() ? std::filesystem::path() : dataDir / AnalyticsOutbox::kFileName),
      appEvents_(
          outbox_, [&time] { return time.frameCount; }, settings.appEventsAppId,
          settings.appEventsInitFrames),
      progression_(outbox_) {}

AnalyticsServices::~AnalyticsServices() {
    Uninstall();
}

void AnalyticsServices::Install() {
    engine::Service<AppEventsService>::Set(&appEvents_);
    engine::Service<ProgressionService>::Set(&progression_);
    installed_ = true;
}

void AnalyticsServices::Uninstall() {
    if (!installed_) {
        return;
    }
    // Clears the slot only while it still holds this object's service, so another instance
    // installed since then stays in place.
    if (engine::Service<AppEventsService>::TryGet() == &appEvents_) {
        engine::Service<AppEventsService>::Set(nullptr);
    }
    if (engine::Service<ProgressionService>::TryGet() == &progression_) {
        engine::Service<ProgressionService>::Set(nullptr);
    }
    installed_ = false;
}

void AnalyticsServices::OnFrameMotion(float) {
    appEvents_.Poll();
}

} // namespace game
