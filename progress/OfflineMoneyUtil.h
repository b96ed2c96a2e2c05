#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace game {

// Coins for the time away from the home screen. The home screen calls CheckOfflineMoneyEarning
// 0.5 s after its view is first set up, that is at every return to it; the check measures the
// time since the previous check with a saved timestamp, pays for 15 minutes to 4 hours of it at
// GameData::GetOfflineMoneyPerHour, and renews the timestamp every time. Main thread only.
class OfflineMoneyUtil {
public:
    // string; the time of the last check in whole seconds since 1970-01-01 00:00:00 UTC, in
    // decimal digits (64 bits; stores written with 32 bits read the same). Default "0".
    static constexpr std::string_view LAST_OPEN_TIMESTAMP = "LAST_OPEN_TIMESTAMP";

    // Constants of the check.
    static constexpr std::int64_t kMinimumSecondsAway = 900; ///< less time away pays nothing [s]
    static constexpr float kShortestHoursPaid = 0.25f;       ///< [h]
    static constexpr float kLongestHoursPaid = 4.0f;         ///< more time away pays this much [h]
    static constexpr float kSecondsPerHour = 3600.0f;

    OfflineMoneyUtil() = delete;

    // The stored timestamp; 0 when it is absent or is not a decimal number (an optional '-' and
    // digits, nothing else), so a damaged value pays nothing.
    static std::int64_t GetLastTimeStampSeconds();
    // Stores DateTools::GetTimeStamp(true).
    static void SaveLastTimeStampSeconds();
    // When a timestamp is stored and at least 900 s have passed since it, calls
    // `showMoneyCallback` (if it is set) with the coins earned: the hours away held to 0.25 to 4,
    // times the hourly rate, truncated. Then, in every case, renews the timestamp.
    static void CheckOfflineMoneyEarning(const std::function<void(std::int32_t)>& showMoneyCallback);
};

} // namespace game
