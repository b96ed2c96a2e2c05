/*
 * Works out the coins for time away by comparing a saved timestamp with the present, hands them to
 * a callback and then saves the present as the new start. Nothing here adds the coins to a
 * balance; that is left to the callback.
 */
#include "progress/OfflineMoneyUtil.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/core/Service.h"
#include "engine/prefs/Prefs.h"
#include "progress/DateTools.h"
#include "progress/GameData.h"
#include "progress/Saturating.h"

namespace game {
namespace {

engine::Prefs& Store() {
    return engine::Service<engine::Prefs>::Get();
}

} // namespace

std::int64_t OfflineMoneyUtil::GetLastTimeStampSeconds() {
    const std::string text = Store().GetString(LAST_OPEN_TIMESTAMP, "0");
    std::int64_t seconds = 0;
    const char* const last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(text.data(), last, seconds);
    // from_chars stops at the first character that does not fit, so "12ab" is caught by the end
    // test, while an empty text or a number beyond 64 bits sets ec.
    if (ec != std::errc{} || end != last) {
        return 0;
    }
    return seconds;
}

void OfflineMoneyUtil::SaveLastTimeStampSeconds() {
    Store().SetString(LAST_OPEN_TIMESTAMP, std::to_string(DateTools::GetTimeStamp(true)));
}

void OfflineMoneyUtil::CheckOfflineMoneyEarning(const std::function<void(std::int32_t)>& showMoneyCallback) {
    const std::int64_t now = DateTools::GetTimeStamp(true);
    // A result of 0 means no usable timestamp and is excluded below; otherwise the whole time
    // since 1970 would count as time away.
    const std::int64_t last = GetLastTimeStampSeconds();
    // A clock moved backwards gives a negative time away, which pays nothing.
    if (last != 0 && SaturatingSubtract(now, last) >= kMinimumSecondsAway) {
        // At 100 coins per hour, 2 hours pay 200, and 10 hours are cut to 4 and pay 400.
        const float hours = std::clamp(static_cast<float>(SaturatingSubtract(now, last)) / kSecondsPerHour,
                                       kShortestHoursPaid, kLongestHoursPaid);
        const auto rate = static_cast<float>(GameData::GetOfflineMoneyPerHour());
        if (showMoneyCallback) {
            showMoneyCallback(TruncateSaturating<std::int32_t>(hours * rate));
        }
    }
    // Without this the next check would pay for the same hours again.
    SaveLastTimeStampSeconds();
}

} // namespace game
