#include "progress/Calendar.h"

#include <chrono>

namespace game {

CivilTime CivilTimeOf(std::int64_t seconds) {
    // Days are floored, so a moment before 1970 falls on the day before, not after. The day count
    // stays in 64 bits (std::chrono::days counts in `int` in some standard libraries, which any
    // stored time beyond some 5.8 million years would overflow); the calendar is H. Hinnant's
    // civil_from_days in 64-bit arithmetic, so any count has a defined date.
    const std::int64_t days = FloorDivide(seconds, 86'400);
    // The remainder taken directly: days * 86 400 would not fit for the earliest times.
    const std::int64_t remainder = seconds % 86'400;
    const std::int64_t inDay = remainder < 0 ? remainder + 86'400 : remainder;
    const std::int64_t z = days + 719'468;
    const std::int64_t era = FloorDivide(z, 146'097);
    const std::int64_t dayOfEra = z - era * 146'097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1'460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const std::int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<std::int32_t>(year),
            static_cast<std::int32_t>(month),
            static_cast<std::int32_t>(day),
            static_cast<std::int32_t>(inDay / 3'600),
            static_cast<std::int32_t>(inDay / 60 % 60),
            static_cast<std::int32_t>(inDay % 60)};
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
