/*
 * Turns a requested strength into a fixed pulse from a table, sends it to the haptic device
 * service and records it in the trace. The overloads without a strength go to AndroidHapticManager
 * instead and do not ask the vibration switch.
 */
#include "feedback/HapticsManager.h"

#include "engine/core/Service.h"
#include "engine/haptics/HapticDevice.h"
#include "engine/trace/Trace.h"
#include "feedback/AndroidHapticManager.h"
#include "progress/Constants.h"

namespace game {
namespace {
struct Pulse {
    const char* name;
    int milliseconds;
    int amplitude;
};
// Indexed by the value of ImpactFeedback, so the order here must follow the enum.
constexpr Pulse kPulses[] = {{"Light", 20, 40}, {"Medium", 40, 120}, {"Heavy", 80, 255}};
} // namespace

void HapticsManager::Vibrate(ImpactFeedback impactFeedback) {
    if (!Constants::IsUseViber()) {
        return;
    }
    auto index = static_cast<std::int32_t>(impactFeedback);
    // An enum class can hold any int32 through a cast; such values end here, before the array is
    // read.
    if (index < 0 || index > 2) {
        return;
    }
    const Pulse& pulse = kPulses[index];
    // A missing device skips only the pulse; the trace entry is still written.
    if (engine::HapticDevice* device = engine::Service<engine::HapticDevice>::TryGet()) {
        device->Pulse(pulse.milliseconds, pulse.amplitude);
    }
    engine::TraceEvent("haptic", {engine::TraceField::Text("strength", pulse.name),
                                  engine::TraceField::Integer("ms", pulse.milliseconds),
                                  engine::TraceField::Integer("amplitude", pulse.amplitude)});
}

void HapticsManager::Vibrate() {
    AndroidHapticManager::HapticFeedback();
}

void HapticsManager::Vibrate(NotificationFeedback) {
    AndroidHapticManager::HapticFeedback();
}

bool HapticsManager::Notification(NotificationFeedback) {
    return false;
}

bool HapticsManager::Impact(ImpactFeedback) {
    return false;
}

bool HapticsManager::NativeNotification(std::int32_t) {
    return false;
}

bool HapticsManager::NativeImpact(std::int32_t) {
    return false;
}

} // namespace game
