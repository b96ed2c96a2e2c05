/*
 * Checks the conversions between clock time, Unix seconds and ticks, and the Chinese labels made
 * from a timestamp given as text. The fixture supplies a clock that tests set by hand, a fixed
 * offset from UTC and the captured log lines. A second clock with a change to summer time takes
 * its place where the offset depends on the moment. Date labels use local time, whereas labels of
 * how long ago something was use elapsed time and ignore the offset.
 */
#include "progress/DateTools.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/progress/ProgressFixture.h"

namespace game::test {
namespace {

using DateTime = DateTools::DateTime;
using Kind = DateTools::DateTimeKind;
using ::testing::HasSubstr;

constexpr std::int64_t kTicks = DateTools::kTicksPerSecond;

// Central European time: UTC+1 in winter, UTC+2 from 2024-03-31 01:00:00 UTC on.
class DaylightSavingClock final : public engine::DeviceClock {
public:
    static constexpr std::int64_t kSummerFrom = 1'711'846'800;

    double UtcNow() const override { return now; }
    // The offset belongs to the moment asked about, not to `now`, so one clock can answer for
    // winter and summer dates alike.
    std::int64_t LocalOffsetSeconds(std::int64_t utcSeconds) const override {
        return utcSeconds < kSummerFrom ? 3600 : 7200;
    }

    double now = 0.0;
};

class DateToolsTest : public ProgressFixture {
protected:
    // The label of the fixture's start time, seen `ago` seconds after it.
    std::string Ago(double ago) {
        // The timestamp below is kStartUtc as text, so moving the clock by `ago` makes it exactly
        // that old; a negative value puts it in the future.
        clock.Set(kStartUtc + ago);
        return DateTools::DateStringFromNow("1709618820");
    }
};

// The message of the exception that `call` throws, or "no exception".
template <class Exception, class Call> std::string MessageOf(Call call) {
    try {
        call();
    } catch (const Exception& e) {
        return e.what();
    }
    return "no exception";
}

TEST_F(DateToolsTest, GetTimeStampRoundsToTheNearestUnitTiesToEven) {
    struct Case {
        double utc;
        std::int64_t seconds;
        std::int64_t milliseconds;
    };
    // Milliseconds come from the full time and not from the rounded seconds, so 100.4 gives 100
    // and 100400. The fractions 0.0625 and 0.1875 are exact in binary, so 62.5 and 187.5 ms are
    // true ties and go to the even 62 and 188.
    const Case cases[] = {
        {kStartUtc, 1'709'618'820, 1'709'618'820'000},
        {100.4, 100, 100'400},
        {100.5, 100, 100'500},
        {101.5, 102, 101'500},
        {0.0625, 0, 62},
        {0.1875, 0, 188},
        {-1.5, -2, -1'500},
        {-2.5, -2, -2'500},
        // Past the end of 32-bit seconds (2038-01-19 03:14:07 UTC).
        {2'208'988'800.5, 2'208'988'800, 2'208'988'800'500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utc);
        clock.Set(c.utc);
        EXPECT_EQ(DateTools::GetTimeStamp(true), c.seconds);
        EXPECT_EQ(DateTools::GetTimeStamp(false), c.milliseconds);
    }
}

TEST_F(DateToolsTest, DateTimeToUnixTimestampRoundsTicksToTheNearestSecondTiesToEven) {
    // One second is 10 000 000 ticks, so 5 000 000 is a tie and goes to 0, while one tick more
    // gives 1. The two ends of the 64-bit range must come through without an overflow in the
    // rounding.
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, 0},
        {5'000'000, 0},
        {5'000'001, 1},
        {15'000'000, 2},
        {25'000'000, 2},
        {-5'000'000, 0},
        {-5'000'001, -1},
        {-15'000'000, -2},
        {-25'000'000, -2},
        {86'400 * kTicks, 86'400},
        {std::numeric_limits<std::int64_t>::min(), -922'337'203'685},
        {std::numeric_limits<std::int64_t>::max(), 922'337'203'685},
    };
    for (const auto& [ticks, seconds] : cases) {
        SCOPED_TRACE(ticks);
        for (const Kind kind : {Kind::Utc, Kind::Local, Kind::Unspecified}) {
            EXPECT_EQ(DateTools::DateTimeToUnixTimestamp({ticks, kind}), seconds);
        }
    }
}

TEST_F(DateToolsTest, UnixTimestampToDateTimeKeepsOnlyTheKindOfTheTarget) {
    // The target's own ticks are thrown away, and a Local target gets no offset added.
    EXPECT_EQ(DateTools::UnixTimestampToDateTime({}, 0), (DateTime{0, Kind::Unspecified}));
    // 1970-01-02 00:00:00 UTC.
    EXPECT_EQ(DateTools::UnixTimestampToDateTime({5, Kind::Utc}, 86'400),
              (DateTime{86'400 * kTicks, Kind::Utc}));
    EXPECT_EQ(DateTools::UnixTimestampToDateTime({-7, Kind::Local}, -1), (DateTime{-kTicks, Kind::Local}));

    for (const std::int64_t seconds : {DateTools::kMinSeconds, std::int64_t{-1}, std::int64_t{0},
                                       std::int64_t{2'208'988'800}, DateTools::kMaxSeconds}) {
        SCOPED_TRACE(seconds);
        const DateTime target{0, Kind::Local};
        EXPECT_EQ(DateTools::DateTimeToUnixTimestamp(DateTools::UnixTimestampToDateTime(target, seconds)),
                  seconds);
    }
}

TEST_F(DateToolsTest, UnixTimestampToDateTimeRejectsTimesOutsideTheYears1To9999) {
    // The first value past each end is refused, and so are the ends of the 64-bit range, which
    // would overflow if they were multiplied by the ticks before the check.
    for (const std::int64_t seconds :
         {DateTools::kMaxSeconds + 1, DateTools::kMinSeconds - 1, std::numeric_limits<std::int64_t>::max(),
          std::numeric_limits<std::int64_t>::min()}) {
        SCOPED_TRACE(seconds);
        EXPECT_THAT(
            MessageOf<std::out_of_range>([seconds] { DateTools::UnixTimestampToDateTime({}, seconds); }),
            HasSubstr(std::to_string(seconds)));
    }
}

TEST_F(DateToolsTest, NowIsTheLocalTimeWithTheFractionOfTheSecond) {
    clock.Set(kStartUtc + 0.25);
    EXPECT_EQ(DateTools::Now(),
              (DateTime{(1'709'618'820 + kOffsetSeconds) * kTicks + 2'500'000, Kind::Local}));
}

TEST_F(DateToolsTest, GetCnTimeWritesMonthDayHourAndMinuteOfTheLocalTime) {
    // The local time is UTC+8, so 0 shows 08:00 and -28800 falls on midnight; one second less
    // falls on 31 December. Seconds are dropped, not rounded: -1 is 07:59:59 and shows 07时59分.
    const std::pair<const char*, const char*> cases[] = {
        {"1709618820", "3月5日 14时07分"},
        {"0001709618820", "3月5日 14时07分"},
        {"0", "1月1日 08时00分"},
        {"-0", "1月1日 08时00分"},
        {"-1", "1月1日 07时59分"},
        {"-28800", "1月1日 00时00分"},
        {"-28801", "12月31日 23时59分"},
        {"1704038400", "1月1日 00时00分"},     // 2024-01-01 local time
        {"1735660740", "12月31日 23时59分"},   // 2024-12-31 23:59 local time
        {"2208988800", "1月1日 08时00分"},     // 2040
        {"253402271999", "12月31日 23时59分"}, // the last second of 9999, local time
        {"-62135625600", "1月1日 00时00分"},   // the first second of year 1, local time
    };
    for (const auto& [time, label] : cases) {
        SCOPED_TRACE(time);
        EXPECT_EQ(DateTools::getCNTime(time), label);
    }
}

TEST_F(DateToolsTest, GetCnTimeLogsTheLocalTime) {
    DateTools::getCNTime("1709618820");
    DateTools::getCNTime("-62135625600");
    EXPECT_EQ(logLines, (std::vector<std::string>{"3/5/2024 14:07:00", "1/1/0001 00:00:00"}));
}

// The hour is that of the offset at the moment itself: a summer date shows its summer hour.
TEST_F(DateToolsTest, GetCnTimeUsesTheOffsetOfTheMomentUnderDaylightSavingTime) {
    DaylightSavingClock summerClock;
    // The summer clock replaces the fixture's until `scope` ends; it is declared first so that it
    // outlives the scope.
    engine::Service<engine::DeviceClock>::Scoped scope{summerClock};
    EXPECT_EQ(DateTools::getCNTime("1705320000"), "1月15日 13时00分"); // 12:00 UTC in winter
    EXPECT_EQ(DateTools::getCNTime("1719835200"), "7月1日 14时00分");  // 12:00 UTC in summer
    EXPECT_EQ(DateTools::getCNTime("1711846799"), "3月31日 01时59分"); // the last winter second
    EXPECT_EQ(DateTools::getCNTime("1711846800"), "3月31日 03时00分"); // the first summer second
}

TEST_F(DateToolsTest, DateStringFromNowAtEachThreshold) {
    // A larger unit starts only above its threshold, and the count is cut to a whole number:
    // exactly 24 hours is still 24小时前, one second more is 1天前, and 36 hours is 1天前 too. Months
    // stop at 3, even for 365 days. Less than a second, or a time in the future, gives 1秒前.
    const std::pair<double, const char*> cases[] = {
        {365 * kDay, "3个月前"},  {90.5 * kDay, "3个月前"},
        {90 * kDay, "2个月前"},   {60.5 * kDay, "2个月前"},
        {60 * kDay, "1个月前"},   {30.5 * kDay, "1个月前"},
        {30 * kDay, "2周前"},     {14.5 * kDay, "2周前"},
        {14 * kDay, "1周前"},     {7.5 * kDay, "1周前"},
        {7 * kDay, "7天前"},      {2 * kDay, "2天前"},
        {36 * kHour, "1天前"},    {kDay + 1, "1天前"},
        {kDay, "24小时前"},       {61 * kMinute, "1小时前"},
        {kHour + 0.5, "1小时前"}, {kHour, "60分钟前"},
        {90, "1分钟前"},          {kMinute + 0.5, "1分钟前"},
        {kMinute, "60秒前"},      {59.5, "59秒前"},
        {30, "30秒前"},           {1, "1秒前"},
        {0.5, "1秒前"},           {0, "1秒前"},
        {-kHour, "1秒前"}, // in the future
    };
    for (const auto& [ago, label] : cases) {
        SCOPED_TRACE(ago);
        EXPECT_EQ(Ago(ago), label);
    }
}

// How long ago is the real time elapsed: the hour that the clocks skip is not counted.
TEST_F(DateToolsTest, DateStringFromNowCountsRealTimeAcrossADaylightSavingChange) {
    DaylightSavingClock summerClock;
    engine::Service<engine::DeviceClock>::Scoped scope{summerClock};
    // The clock face moves from 01:40 to 03:40, which looks like two hours, but only 20 + 40 = 60
    // minutes have passed.
    const std::string twentyMinutesBefore = std::to_string(DaylightSavingClock::kSummerFrom - 20 * 60);
    summerClock.now = static_cast<double>(DaylightSavingClock::kSummerFrom) + 40 * kMinute;
    EXPECT_EQ(DateTools::DateStringFromNow(twentyMinutesBefore), "60分钟前");
}

TEST_F(DateToolsTest, DateLabelsRejectTextThatIsNotADecimalNumber) {
    // Only digits with an optional minus are accepted, so blanks, a plus sign, a fraction, an
    // exponent and a hex prefix are refused. Each message names the method that refused the text.
    for (const char* text :
         {"", "abc", "12a", "1.5", "1e5", " 12", "12 ", "+12", "-", "--1", "#12", "0x1F"}) {
        SCOPED_TRACE(text);
        const std::string quoted = std::string("\"") + text + "\" is not a decimal number";
        EXPECT_THAT(MessageOf<std::invalid_argument>([text] { DateTools::getCNTime(text); }),
                    HasSubstr("getCNTime: " + quoted));
        EXPECT_THAT(MessageOf<std::invalid_argument>([text] { DateTools::DateStringFromNow(text); }),
                    HasSubstr("DateStringFromNow: " + quoted));
    }
}

TEST_F(DateToolsTest, DateLabelsRejectTimesOutsideTheDateRange) {
    // With UTC+8 the local range ends 8 hours earlier and begins 8 hours earlier than in UTC.
    for (const char* text : {"253402272000", "253402300799", "-62135625601", "9223372036854775807",
                             "99999999999999999999", "-99999999999999999999"}) {
        SCOPED_TRACE(text);
        const std::string quoted = std::string("\"") + text + "\" is outside the dates";
        EXPECT_THAT(MessageOf<std::out_of_range>([text] { DateTools::getCNTime(text); }), HasSubstr(quoted));
        EXPECT_THAT(MessageOf<std::out_of_range>([text] { DateTools::DateStringFromNow(text); }),
                    HasSubstr(quoted));
    }
    // The range is checked before getCNTime writes its log line, so a refused time leaves no
    // trace.
    EXPECT_TRUE(logLines.empty());
}

} // namespace
} // namespace game::test
