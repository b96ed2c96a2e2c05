/*
 * Checks the coins paid for time away, driven by a manual clock and a timestamp kept as text in
 * the store. A check compares the stored time with now, pays through the callback if the absence
 * was long enough, and stores now in any case. Tests therefore save or plant a timestamp first,
 * then move the clock, then check.
 */
#include "progress/OfflineMoneyUtil.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "progress/DateTools.h"
#include "tests/progress/ProgressFixture.h"

namespace game::test {
namespace {

class OfflineMoneyUtilTest : public ProgressFixture {
protected:
    // Runs the check with a callback that records what it is paid.
    void Check() {
        OfflineMoneyUtil::CheckOfflineMoneyEarning([this](std::int32_t coins) { paid.push_back(coins); });
    }
    // The fallback text tells a missing key from an empty string.
    std::string Stored() const { return prefs.GetString("LAST_OPEN_TIMESTAMP", "absent"); }

    std::vector<std::int32_t> paid;
};

// With no stored time there is no absence to measure, so the first check only sets the starting
// point.
TEST_F(OfflineMoneyUtilTest, FirstCheckPaysNothingAndStoresNow) {
    Check();
    EXPECT_TRUE(paid.empty());
    EXPECT_EQ(Stored(), "1709618820");
    EXPECT_EQ(OfflineMoneyUtil::GetLastTimeStampSeconds(), 1'709'618'820);
}

// The hourly rate is a flat 207 coins.
TEST_F(OfflineMoneyUtilTest, PaysForAQuarterHourToFourHoursAway) {
    // Pay is 207 x hours, truncated: 1.5 hours give 310.5, so 310. Beyond four hours it stays at
    // 828.
    const std::pair<double, std::optional<std::int32_t>> cases[] = {
        {899.0, std::nullopt}, {899.4, std::nullopt}, // the clock rounds to 899 s
        {899.5, 51},                                  // ... and here to 900 s
        {900.0, 51},                                  // 0.25 x 207 = 51.75, truncated
        {1800.0, 103},         {kHour, 207},          {1.5 * kHour, 310},
        {4.0 * kHour, 828},    {10.0 * kHour, 828},   {-kHour, std::nullopt}, // the clock has moved backwards
    };
    for (const auto& [away, coins] : cases) {
        SCOPED_TRACE(away);
        paid.clear();
        // Back to the start for each case; the time must be saved before the clock advances, or no
        // absence would be seen.
        clock.Set(kStartUtc);
        OfflineMoneyUtil::SaveLastTimeStampSeconds();
        clock.Advance(away);

        Check();

        if (coins) {
            EXPECT_EQ(paid, std::vector<std::int32_t>{*coins});
        } else {
            EXPECT_TRUE(paid.empty());
        }
        // Holds for the unpaid cases too, including the clock that went backwards.
        EXPECT_EQ(OfflineMoneyUtil::GetLastTimeStampSeconds(), DateTools::GetTimeStamp(true));
    }
}

// The Income upgrade raises the rate: at level 3, 248 coins an hour.
TEST_F(OfflineMoneyUtilTest, TheIncomeUpgradeRaisesTheRate) {
    prefs.SetInt("PREF_UpgradeLevel_2", 3);
    clock.Set(kStartUtc);
    OfflineMoneyUtil::SaveLastTimeStampSeconds();
    clock.Advance(kHour);
    Check();
    EXPECT_EQ(paid, std::vector<std::int32_t>{248});
}

TEST_F(OfflineMoneyUtilTest, EveryCheckRenewsTheTimestampSoShortVisitsDoNotAddUp) {
    Check();
    clock.Advance(899.0);
    Check();
    clock.Advance(899.0);
    Check();
    EXPECT_TRUE(paid.empty());
    // The start plus 2 x 899 s. Together the visits pass 900 s, but each is measured from the
    // previous check.
    EXPECT_EQ(Stored(), "1709620618");
}

TEST_F(OfflineMoneyUtilTest, AMissingCallbackStillRenewsTheTimestamp) {
    OfflineMoneyUtil::SaveLastTimeStampSeconds();
    clock.Advance(2.0 * kHour);
    // An empty std::function throws when called, so the check must test it first. The two hours
    // are not kept for later: the stored time moves on by 7200 s.
    OfflineMoneyUtil::CheckOfflineMoneyEarning({});
    EXPECT_EQ(Stored(), "1709626020");
}

TEST_F(OfflineMoneyUtilTest, ADamagedTimestampReadsAs0AndPaysNothing) {
    // The whole text has to be a number that fits 64 bits. Reading " 1709614000" leniently would
    // give 4820 s away and pay 277 coins.
    for (const char* text : {"", "abc", "12x", "1.5", " 1709614000", "1709614000 ", "+1709614000", "-",
                             "99999999999999999999"}) {
        SCOPED_TRACE(text);
        paid.clear();
        prefs.SetString("LAST_OPEN_TIMESTAMP", text);
        EXPECT_EQ(OfflineMoneyUtil::GetLastTimeStampSeconds(), 0);
        Check();
        EXPECT_TRUE(paid.empty());
        EXPECT_EQ(Stored(), "1709618820");
    }
}

TEST_F(OfflineMoneyUtilTest, AStoredTimeLongAgoPaysFourHours) {
    // Negative times are valid, unlike damaged text. For the smallest 64-bit value, now minus
    // stored exceeds 64 bits, yet the pay must still be the four-hour maximum.
    for (const char* text : {"1", "-1", "-9223372036854775808"}) {
        SCOPED_TRACE(text);
        paid.clear();
        prefs.SetString("LAST_OPEN_TIMESTAMP", text);
        Check();
        EXPECT_EQ(paid, std::vector<std::int32_t>{828});
    }
}

TEST_F(OfflineMoneyUtilTest, TimestampsGoOnPast2038) {
    prefs.SetString("LAST_OPEN_TIMESTAMP", "2147483000"); // written before the 32-bit end
    clock.Set(2'208'988'800.0);                           // 2040-01-01
    Check();
    EXPECT_EQ(paid, std::vector<std::int32_t>{828});
    EXPECT_EQ(Stored(), "2208988800");

    // One more hour from the renewed time adds 207 to the list, which is not cleared in between.
    clock.Advance(kHour);
    Check();
    EXPECT_EQ(paid, (std::vector<std::int32_t>{828, 207}));
}

} // namespace
} // namespace game::test
