/*
 * Converts between seconds since the Unix epoch and calendar fields, with no time zone or leap
 * seconds, and adds helpers for floored division and zero padding. SecondsOf reverses CivilTimeOf
 * for years 1 to 9999 and returns nothing for fields that name no real moment.
 */
#include "progress/Calendar.h"

#include <chrono>

namespace game {

CivilTime CivilTimeOf(std::int64_t seconds) {
    namespace chrono = std::chrono;
    const chrono::sys_seconds moment{chrono::seconds{seconds}};
    // Days are floored, so a moment before 1970 falls on the day before, not after.
    const chrono::sys_days day = chrono::floor<chrono::days>(moment);
    const chrono::year_month_day date{day};
    // The floored day keeps this from being negative: second -1 gives 23:59:59 of the day before
    // the epoch.
    const chrono::hh_mm_ss<chrono::seconds> time{moment - day};
    return {static_cast<std::int32_t>(static_cast<int>(date.year())),
            static_cast<std::int32_t>(static_cast<unsigned>(date.month())),
            static_cast<std::int32_t>(static_cast<unsigned>(date.day())),
            static_cast<std::int32_t>(time.hours().count()),
            static_cast<std::int32_t>(time.minutes().count()),
            static_cast<std::int32_t>(time.seconds().count())};
}

std::optional<std::int64_t> SecondsOf(const CivilTime& time) {
    namespace chrono = std::chrono;
    // Tested before the chrono types are built, because month and day keep only a small unsigned
    // value and a month of 257 might otherwise pass as 1.
    if (time.year < 1 || time.year > 9999 || time.month < 1 || time.month > 12 || time.day < 1 ||
        time.day > 31) {
        return std::nullopt;
    }
    const chrono::year_month_day date{chrono::year{time.year},
                                      chrono::month{static_cast<unsigned>(time.month)},
                                      chrono::day{static_cast<unsigned>(time.day)}};
    // ok() catches what the ranges let through, such as 30 February.
    if (!date.ok() || time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59 ||
        time.second < 0 || time.second > 59) {
        return std::nullopt;
    }
    const std::int64_t days = chrono::sys_days{date}.time_since_epoch().count();
    return days * 86'400 + time.hour * 3'600 + time.minute * 60 + time.second;
}

std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    // Division truncates toward zero: -7 / 2 gives -3 with a remainder, so the result becomes -4,
    // while -8 / 4 stays -2. Only the sign of value is looked at, so divisor must be positive.
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

std::string PaddedDigits(std::int32_t value, int width) {
    std::string digits = std::to_string(value);
    // 7 at width 2 becomes "07"; 123 at width 2 is returned whole, never cut.
    if (static_cast<int>(digits.size()) < width) {
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    }
    return digits;
}

} // namespace game
