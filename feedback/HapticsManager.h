#pragma once

#include <cstdint>

#include "feedback/ImpactFeedback.h"

namespace game {

// The one way the game asks for a vibration. Vibrate(ImpactFeedback) checks the vibration
// switch at the moment of the call and fires the pulse of that strength on the device:
//
//   Light  20 ms, amplitude 40     (buttons, a person joining, an add gate, a member removed,
//                                   the finish, arriving coins)
//   Medium 40 ms, amplitude 120    (a multiply gate)
//   Heavy  80 ms, amplitude 255    (no caller)
//
// Every pulse fired is written to the trace as a `haptic` entry.
class HapticsManager {
public:
    static void Vibrate(ImpactFeedback impactFeedback);
    // The key-press feedback of the platform; does nothing off Android.
    static void Vibrate();
    static void Vibrate(NotificationFeedback notificationFeedback);
    static bool Notification(NotificationFeedback feedback);
    static bool Impact(ImpactFeedback feedback);
    // The entry points of a native haptics library of other platforms (a notification type and
    // an impact style); this build has none, so both answer false and do nothing.
    static bool NativeNotification(std::int32_t type);
    static bool NativeImpact(std::int32_t style);
};

} // namespace game
