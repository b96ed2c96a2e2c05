#include "progress/DateTools.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "engine/core/Service.h"
#include "engine/device/DeviceClock.h"
#include "engine/log/Log.h"
#include "progress/Calendar.h"
#include "progress/Saturating.h"

namespace game {
namespace {

using DateTime = DateTools::DateTime;

constexpr std::int64_t kTicksPerSecond = DateTools::kTicksPerSecond;
constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;
constexpr std::int64_t kMinTicks = DateTools::kMinSeconds * kTicksPerSecond;
constexpr std::int64_t kMaxTicks = (DateTools::kMaxSeconds + 1) * kTicksPerSecond - 1;

// Day counts are `int` in some standard libraries: a day count times 86 400 is done in 64 bits.
constexpr std::int64_t SecondsOfDays(std::chrono::sys_days day) {
    return std::int64_t{day.time_since_epoch().count()} * 86'400;
}
static_assert(DateTools::kMinSeconds == SecondsOfDays(std::chrono::year{1} / 1 / 1));
static_assert(DateTools::kMaxSeconds + 1 == SecondsOfDays(std::chrono::year{10000} / 1 / 1));

const engine::DeviceClock& Clock() {
    return engine::Service<engine::DeviceClock>::Get();
}

// Ticks of a clock reading in seconds, held to the range of a date (a clock set to NaN reads
// 1970). The whole seconds and the fraction are converted apart, so that no tick is lost to the
// precision of a double near 10^16.
std::int64_t TicksOfSeconds(double seconds) {
    if (std::isnan(seconds)) {
        return 0;
    }
    const double whole = std::floor(seconds);
    if (whole < static_cast<double>(DateTools::kMinSeconds)) {
        return kMinTicks;
    }
    if (whole > static_cast<double>(DateTools::kMaxSeconds)) {
        return kMaxTicks;
    }
    const auto fraction = static_cast<std::int64_t>(std::nearbyint((seconds - whole) * kTicksPerSecond));
    return std::min(static_cast<std::int64_t>(whole) * kTicksPerSecond + fraction, kMaxTicks);
}

// A moment given to a date label: its Unix time and its local time, both in whole seconds.
struct Moment {
    std::int64_t utcSeconds;
    std::int64_t localSeconds;
};

// Reads the decimal seconds of a date label. The local time uses the time zone's offset at the
// moment itself, not at 1970, so that daylight saving time shows the hour the clock showed then.
Moment ParseMoment(std::string_view text, std::string_view operation) {
    const std::string quoted = std::string(operation) + ": \"" + std::string(text) + "\"";
    std::int64_t seconds = 0;
    const char* const last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(text.data(), last, seconds);
    if (ec == std::errc::invalid_argument || end != last) {
        throw std::invalid_argument(quoted + " is not a decimal number of seconds");
    }
    const char* const outside = " is outside the dates 0001-01-01 to 9999-12-31";
    if (ec == std::errc::result_out_of_range) {
        throw std::out_of_range(quoted + outside);
    }
    const std::int64_t local = SaturatingAdd(seconds, Clock().LocalOffsetSeconds(seconds));
    if (local < DateTools::kMinSeconds || local > DateTools::kMaxSeconds) {
        throw std::out_of_range(quoted + outside);
    }
    return {seconds, local};
}

} // namespace

std::int64_t DateTools::GetTimeStamp(bool isSeconds) {
    const double now = Clock().UtcNow();
    // std::nearbyint in the default rounding mode breaks ties to even.
    return TruncateSaturating<std::int64_t>(std::nearbyint(isSeconds ? now : now * 1000.0));
}

std::int64_t DateTools::DateTimeToUnixTimestamp(const DateTime& dateTime) {
    std::int64_t seconds = FloorDivide(dateTime.ticks, kTicksPerSecond);
    std::int64_t remainder = dateTime.ticks % kTicksPerSecond;
    if (remainder < 0) {
        remainder += kTicksPerSecond;
    }
    const std::int64_t half = kTicksPerSecond / 2;
    if (remainder > half || (remainder == half && seconds % 2 != 0)) {
        ++seconds;
    }
    return seconds;
}

DateTools::DateTime DateTools::UnixTimestampToDateTime(const DateTime& target, std::int64_t timestamp) {
    if (timestamp < kMinSeconds || timestamp > kMaxSeconds) {
        throw std::out_of_range("DateTools::UnixTimestampToDateTime: " + std::to_string(timestamp) +
                                " s is outside the dates 0001-01-01 to 9999-12-31");
    }
    return {timestamp * kTicksPerSecond, target.kind};
}

DateTools::DateTime DateTools::Now() {
    const engine::DeviceClock& clock = Clock();
    const std::int64_t utcTicks = TicksOfSeconds(clock.UtcNow());
    const std::int64_t offsetSeconds = clock.LocalOffsetSeconds(FloorDivide(utcTicks, kTicksPerSecond));
    const std::int64_t localTicks =
        SaturatingAdd(utcTicks, SaturatingMultiply(offsetSeconds, kTicksPerSecond));
    return {std::clamp(localTicks, kMinTicks, kMaxTicks), DateTimeKind::Local};
}

std::string DateTools::getCNTime(std::string_view _time) {
    const CivilTime t = CivilTimeOf(ParseMoment(_time, "DateTools::getCNTime").localSeconds);
    engine::LogLine(std::to_string(t.month) + "/" + std::to_string(t.day) + "/" + PaddedDigits(t.year, 4) +
                    " " + PaddedDigits(t.hour, 2) + ":" + PaddedDigits(t.minute, 2) + ":" +
                    PaddedDigits(t.second, 2));
    // The culture's short date is month/day/year and its long time is 24-hour "HH:mm:ss":
    // month and day without leading zeros, hour and minute with.
    return std::to_string(t.month) + "月" + std::to_string(t.day) + "日 " + PaddedDigits(t.hour, 2) + "时" +
           PaddedDigits(t.minute, 2) + "分";
}

std::string DateTools::DateStringFromNow(std::string_view dt) {
    const Moment moment = ParseMoment(dt, "DateTools::DateStringFromNow");
    // The real time elapsed: a daylight saving change between then and now adds no hour to it.
    const std::int64_t span = SaturatingSubtract(TicksOfSeconds(Clock().UtcNow()),
                                                 SaturatingMultiply(moment.utcSeconds, kTicksPerSecond));
    if (span > 90 * kTicksPerDay) {
        return "3个月前";
    }
    if (span > 60 * kTicksPerDay) {
        return "2个月前";
    }
    if (span > 30 * kTicksPerDay) {
        return "1个月前";
    }
    if (span > 14 * kTicksPerDay) {
        return "2周前";
    }
    if (span > 7 * kTicksPerDay) {
        return "1周前";
    }
    if (span > kTicksPerDay) {
        return std::to_string(span / kTicksPerDay) + "天前";
    }
    if (span > kTicksPerHour) {
        return std::to_string(span / kTicksPerHour) + "小时前";
    }
    if (span > kTicksPerMinute) {
        return std::to_string(span / kTicksPerMinute) + "分钟前";
    }
    if (span >= kTicksPerSecond) {
        return std::to_string(span / kTicksPerSecond) + "秒前";
    }
    return "1秒前";
}

} // namespace game
