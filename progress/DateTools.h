#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// Unix timestamps and Chinese date labels, all read from the installed engine::DeviceClock (the
// one source of time of day; nothing here reads the system clock).
//
// OfflineMoneyUtil takes its timestamps from GetTimeStamp and MyAchievementHelper its local time
// from Now. The date labels (getCNTime, DateStringFromNow) take a Unix time in seconds written
// as decimal text; local time is UTC plus the time zone's offset at that very moment, so a date
// in summer shows its summer hour. Main thread only.
class DateTools {
public:
    // What a date and time is counted from: UTC, the device's local time, or left open.
    enum class DateTimeKind { Unspecified, Utc, Local };

    // A date and time of day with 100-nanosecond resolution.
    struct DateTime {
        // 100 ns units from 1970-01-01 00:00:00 of `kind`. [Limit: the years 1 to 9999]
        std::int64_t ticks = 0;
        DateTimeKind kind = DateTimeKind::Unspecified;

        friend bool operator==(const DateTime&, const DateTime&) = default;
    };

    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    // The range of a date: 0001-01-01 00:00:00 to 9999-12-31 23:59:59, in seconds from 1970.
    static constexpr std::int64_t kMinSeconds = -62'135'596'800;
    static constexpr std::int64_t kMaxSeconds = 253'402'300'799;

    DateTools() = delete;

    // Now (UTC) since 1970-01-01 00:00:00 UTC, in seconds when `isSeconds` is true and in
    // milliseconds otherwise, rounded to the nearest unit, ties to even. 64 bits: no end in 2038.
    static std::int64_t GetTimeStamp(bool isSeconds);

    // Seconds from 1970-01-01 00:00:00 of the same kind as `dateTime` to `dateTime`, rounded to
    // the nearest second, ties to even.
    static std::int64_t DateTimeToUnixTimestamp(const DateTime& dateTime);
    // 1970-01-01 00:00:00 of the kind of `target` (nothing else of it is used) plus `timestamp`
    // seconds. Throws std::out_of_range when the result is outside kMinSeconds..kMaxSeconds.
    static DateTime UnixTimestampToDateTime(const DateTime& target, std::int64_t timestamp);

    // The device's local date and time now, of kind Local, held to the range of a date.
    static DateTime Now();

    // "{month}月{day}日 {HH}时{mm}分" of the local time of `_time` (14:07 on 5 March gives
    // "3月5日 14时07分"), after logging that local time as "M/d/yyyy HH:mm:ss".
    static std::string getCNTime(std::string_view _time);
    // How long ago `dt` was, in Chinese: "3个月前" ... "2周前", "5天前", "3小时前", "12分钟前",
    // "30秒前"; a time less than a second ago, or in the future, gives "1秒前". Measured as the
    // real seconds elapsed, so a daylight saving change in between adds or takes no hour.
    static std::string DateStringFromNow(std::string_view dt);

    // Both date labels throw std::invalid_argument when the text is not a decimal number (an
    // optional '-' and digits, nothing else) and std::out_of_range when its local time falls
    // outside the range of a date.
};

} // namespace game
