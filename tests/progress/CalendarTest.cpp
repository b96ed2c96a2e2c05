#include "progress/Calendar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <tuple>
#include <vector>

namespace game {
namespace {

std::tuple<int, int, int, int, int, int> Fields(const CivilTime& t) {
    return {t.year, t.month, t.day, t.hour, t.minute, t.second};
}

// Dates from the first to the last a label shows, leap days and moments before 1970 among them.
TEST(CalendarTest, SecondsBreakIntoTheirDateAndTimeOfDay) {
    struct Row {
        std::int64_t seconds;
        std::tuple<int, int, int, int, int, int> civil;
    };
    const std::vector<Row> rows = {
        {0, {1970, 1, 1, 0, 0, 0}},
        {-1, {1969, 12, 31, 23, 59, 59}},
        {951'782'400, {2000, 2, 29, 0, 0, 0}},
        {1'709'251'199, {2024, 2, 29, 23, 59, 59}},
        {-62'135'596'800, {1, 1, 1, 0, 0, 0}},
        {253'402'300'799, {9999, 12, 31, 23, 59, 59}},
        {4'102'444'800, {2100, 1, 1, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(Fields(CivilTimeOf(row.seconds)), row.civil);
        EXPECT_EQ(SecondsOf(CivilTimeOf(row.seconds)), row.seconds);
    }
}

// Every day of four centuries around 1970 goes there and back (the calendar repeats after 400
// years), with a moment late in the day.
TEST(CalendarTest, EveryDayRoundTrips) {
    for (std::int64_t day = -73'048; day < 73'048; ++day) {
        const std::int64_t seconds = day * 86'400 + 86'399;
        ASSERT_EQ(SecondsOf(CivilTimeOf(seconds)), seconds) << "day " << day;
    }
}

// A stored time of any size has a date: day counts do not overflow a 32-bit count of days (which
// some standard libraries use), so this is defined (and checked under the sanitizers).
TEST(CalendarTest, TheLargestTimesHaveADate) {
    for (std::int64_t seconds :
         {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(),
          std::int64_t{1} << 50, -(std::int64_t{1} << 50)}) {
        SCOPED_TRACE(seconds);
        const CivilTime t = CivilTimeOf(seconds);
        EXPECT_GE(t.month, 1);
        EXPECT_LE(t.month, 12);
        EXPECT_GE(t.day, 1);
        EXPECT_LE(t.day, 31);
        EXPECT_GE(t.hour, 0);
        EXPECT_LE(t.hour, 23);
        EXPECT_GE(t.second, 0);
    }
    // 2^50 s after 1970: 25 September 35 680 317 (the 400-year cycle counted on from 1970).
    EXPECT_EQ(Fields(CivilTimeOf(std::int64_t{1} << 50)), std::make_tuple(35'680'317, 9, 25, 18, 57, 4));
}

} // namespace
} // namespace game
