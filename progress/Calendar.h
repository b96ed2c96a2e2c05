#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace game {

// The proleptic Gregorian calendar of the date labels and the login streak: seconds counted from
// 1970-01-01 00:00:00 of some time kind, broken into date and time of day and back. No time zone
// is applied here; callers add the offset first.

struct CivilTime {
    std::int32_t year = 1970; ///< [Limit: 1 to 9999 for a time a date label can show]
    std::int32_t month = 1;   ///< [Limit: 1 to 12]
    std::int32_t day = 1;     ///< [Limit: 1 to the length of the month]
    std::int32_t hour = 0;    ///< [Limit: 0 to 23]
    std::int32_t minute = 0;  ///< [Limit: 0 to 59]
    std::int32_t second = 0;  ///< [Limit: 0 to 59]
};

// The date and time of day `seconds` after 1970-01-01 00:00:00 (before it when negative).
CivilTime CivilTimeOf(std::int64_t seconds);

// Seconds from 1970-01-01 00:00:00 to `time`, or nothing when a field is outside its limits
// (30 February, hour 24, year 0).
std::optional<std::int64_t> SecondsOf(const CivilTime& time);

// `value` in decimal digits, padded with leading zeros to `width` ("07" for 7 and width 2).
// [Limit: value >= 0]
std::string PaddedDigits(std::int32_t value, int width);

// value / divisor rounded toward negative infinity: the whole seconds of a tick count before 1970
// belong to the second before, not after. [Limit: divisor > 0]
std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor);

} // namespace game
