/*
 * Checks the rank levels, achievements, counters, best score and login streak that
 * MyAchievementHelper derives from the preference store. The tests seed the stored values by key
 * or through the helper's own calls, then compare both the returned result and what was left in
 * the store. The login tests also depend on the fixture's manual clock, which stands at 14:07
 * local time on 5 March 2024 until a test moves it. A streak check reads the last login and may
 * replace it, so the order of clock moves and checks matters there.
 */
#include "progress/MyAchievementHelper.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "progress/Constants.h"
#include "tests/progress/ProgressFixture.h"

namespace game::test {
namespace {

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

class MyAchievementHelperTest : public ProgressFixture {
protected:
    // The fallback "absent" tells a date that was never stored from one that was.
    std::string LastLogin() const { return prefs.GetString("PREF_LAST_LOGIN_DATE", "absent"); }
};

TEST_F(MyAchievementHelperTest, RankLevelAndDataAtTheBoundariesOfTheTable) {
    struct Case {
        std::int32_t points;
        std::int32_t level;
        std::array<std::int32_t, 3> data;
    };
    // The data triple holds the level, the points gained within it and the points it spans. With
    // 50 points, levels 1 and 2 use up 20 each, which leaves 10 of 20 in level 3. Negative points
    // stay in level 1 and show as they are. Level 16 is the last: from 1020 points on, its
    // progress stays at 120 of 120.
    const Case cases[] = {
        {-5, 1, {1, -5, 20}},          {0, 1, {1, 0, 20}},         {5, 1, {1, 5, 20}},
        {19, 1, {1, 19, 20}},          {20, 2, {2, 0, 20}},        {39, 2, {2, 19, 20}},
        {40, 3, {3, 0, 20}},           {50, 3, {3, 10, 20}},       {59, 3, {3, 19, 20}},
        {60, 4, {4, 0, 40}},           {99, 4, {4, 39, 40}},       {100, 5, {5, 0, 40}},
        {139, 5, {5, 39, 40}},         {140, 6, {6, 0, 40}},       {180, 7, {7, 0, 60}},
        {239, 7, {7, 59, 60}},         {240, 8, {8, 0, 60}},       {300, 9, {9, 0, 60}},
        {359, 9, {9, 59, 60}},         {360, 10, {10, 0, 80}},     {440, 11, {11, 0, 80}},
        {520, 12, {12, 0, 80}},        {600, 13, {13, 0, 100}},    {700, 14, {14, 0, 100}},
        {800, 15, {15, 0, 100}},       {899, 15, {15, 99, 100}},   {900, 16, {16, 0, 120}},
        {1019, 16, {16, 119, 120}},    {1020, 16, {16, 120, 120}}, {5000, 16, {16, 120, 120}},
        {kIntMax, 16, {16, 120, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        prefs.SetInt("PREF_RANK_VALUE", c.points);
        EXPECT_EQ(MyAchievementHelper::UserRankLevel(), c.level);
        EXPECT_EQ(MyAchievementHelper::UserRankData(), c.data);
    }
}

TEST_F(MyAchievementHelperTest, FreshStoreIsRankLevel1WithNothingAchieved) {
    EXPECT_EQ(MyAchievementHelper::UserRankLevel(), 1);
    EXPECT_EQ(MyAchievementHelper::KeepLoginDays(), 0);
    EXPECT_FALSE(MyAchievementHelper::AchieveKeepLogin3Days());
    EXPECT_FALSE(MyAchievementHelper::AchieveUserLevel3());
    EXPECT_FALSE(MyAchievementHelper::AchieveEatDiamond100());
    EXPECT_FALSE(MyAchievementHelper::AchieveBestScore500());
    EXPECT_FALSE(MyAchievementHelper::AchieveFirstTimes5());
    EXPECT_FALSE(MyAchievementHelper::HitEnemyCount20());
    // None of the queries above may store its default, or a fresh store would no longer be empty.
    EXPECT_TRUE(prefs.Entries().empty());
}

TEST_F(MyAchievementHelperTest, AchievementsAtTheirThresholds) {
    struct Case {
        const char* name;
        const char* key;
        std::int32_t below;
        std::int32_t reached;
        bool (*achieved)();
    };
    // The two values of a row are one apart, so a comparison that is off by one fails on one side.
    // The rank rows store points rather than levels: level 3 begins at 40 points, level 5 at 100
    // and level 10 at 360.
    const Case cases[] = {
        {"login 3 days", "PREF_KEEP_LOGIN_DAYS", 2, 3, MyAchievementHelper::AchieveKeepLogin3Days},
        {"login 7 days", "PREF_KEEP_LOGIN_DAYS", 6, 7, MyAchievementHelper::AchieveKeepLogin7Days},
        {"rank level 3", "PREF_RANK_VALUE", 39, 40, MyAchievementHelper::AchieveUserLevel3},
        {"rank level 5", "PREF_RANK_VALUE", 99, 100, MyAchievementHelper::AchieveUserLevel5},
        {"rank level 10", "PREF_RANK_VALUE", 359, 360, MyAchievementHelper::AchieveUserLevel10},
        {"100 diamonds", "PREF_EAT_DIAMOND_COUNT", 99, 100, MyAchievementHelper::AchieveEatDiamond100},
        {"500 diamonds", "PREF_EAT_DIAMOND_COUNT", 499, 500, MyAchievementHelper::AchieveEatDiamond500},
        {"best score 500", "PREF_BEST_SCORE_COUNT", 499, 500, MyAchievementHelper::AchieveBestScore500},
        {"5 first places", "PREF_FIRST_PLACE_COUNT", 4, 5, MyAchievementHelper::AchieveFirstTimes5},
        {"20 enemies hit", "PREF_HIT_ENEMY_COUNT", 19, 20, MyAchievementHelper::HitEnemyCount20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.SetInt(c.key, c.below);
        EXPECT_FALSE(c.achieved());
        prefs.SetInt(c.key, c.reached);
        EXPECT_TRUE(c.achieved());
        // Clears the key so that the next row starts with every other counter at 0; an achievement
        // that read the wrong key would then stay false and fail.
        prefs.SetInt(c.key, 0);
    }
}

TEST_F(MyAchievementHelperTest, CountersAddOneAndStopAtTheMaximum) {
    struct Case {
        const char* key;
        void (*add)();
        std::int32_t (*read)();
    };
    const Case cases[] = {
        {"PREF_EAT_DIAMOND_COUNT", MyAchievementHelper::AddEatDiamondCount,
         MyAchievementHelper::EatDiamondCount},
        {"PREF_FIRST_PLACE_COUNT", MyAchievementHelper::AddFirstPlaceCount,
         MyAchievementHelper::FirstPlaceCount},
        {"PREF_HIT_ENEMY_COUNT", MyAchievementHelper::AddHitEnemyCount, MyAchievementHelper::HitEnemyCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        c.add();
        c.add();
        EXPECT_EQ(c.read(), 2);
        // The raw key is read as well, since a getter and an adder that shared a wrong key would
        // still agree with each other.
        EXPECT_EQ(prefs.GetInt(c.key, 0), 2);
        // One more addition from here would overflow a 32-bit integer, so the counter has to stay
        // put.
        prefs.SetInt(c.key, kIntMax);
        c.add();
        EXPECT_EQ(c.read(), kIntMax);
    }
}

TEST_F(MyAchievementHelperTest, RankPointsAddUpAndStopAtTheLimits) {
    MyAchievementHelper::AddRankValue(30);
    MyAchievementHelper::AddRankValue(15);
    // 30 + 15 = 45 points, which lies in level 3 (40 to 59).
    EXPECT_EQ(MyAchievementHelper::UserRankLevel(), 3);
    MyAchievementHelper::AddRankValue(-50);
    // 45 - 50 = -5: the sum is not held at 0.
    EXPECT_EQ(prefs.GetInt("PREF_RANK_VALUE", 0), -5);
    // The first addition only reaches the maximum less 5; it is the second that would overflow and
    // must stop at the maximum.
    MyAchievementHelper::AddRankValue(kIntMax);
    MyAchievementHelper::AddRankValue(kIntMax);
    EXPECT_EQ(prefs.GetInt("PREF_RANK_VALUE", 0), kIntMax);
}

TEST_F(MyAchievementHelperTest, CheckBestScoreStoresOnlyABetterScoreSharedWithConstants) {
    EXPECT_TRUE(MyAchievementHelper::CheckBestScore(10));
    EXPECT_EQ(MyAchievementHelper::BestScoreNumber(), 10);
    // An equal score is not a better one, so the second 10 is refused.
    EXPECT_FALSE(MyAchievementHelper::CheckBestScore(10));
    EXPECT_FALSE(MyAchievementHelper::CheckBestScore(3));
    EXPECT_TRUE(MyAchievementHelper::CheckBestScore(11));
    EXPECT_EQ(Constants::GetBestScore(), 11);
    // The setter in Constants stores without comparing, so it can lower the best score, and the
    // helper sees the lower value because both use the same stored entry.
    Constants::SetBestScore(2);
    EXPECT_EQ(MyAchievementHelper::BestScoreNumber(), 2);
}

TEST_F(MyAchievementHelperTest, LoginStreakGrowsDailyAndEndsAfterAGap) {
    // The first login: no streak yet; only the date is stored.
    EXPECT_EQ(MyAchievementHelper::CheckKeepLoginDays(), 0);
    EXPECT_EQ(LastLogin(), "2024-03-05 14:07:00");
    EXPECT_FALSE(prefs.HasKey("PREF_KEEP_LOGIN_DAYS"));

    // Each step is exactly 24 hours: a new day of the month and well under the 48 hours that end a
    // streak.
    for (std::int32_t day = 1; day <= 3; ++day) {
        clock.Advance(kDay);
        EXPECT_EQ(MyAchievementHelper::CheckKeepLoginDays(), day);
    }
    EXPECT_EQ(LastLogin(), "2024-03-08 14:07:00");
    EXPECT_TRUE(MyAchievementHelper::AchieveKeepLogin3Days());

    // Later the same day: the streak, and nothing stored.
    clock.Advance(5 * kHour);
    EXPECT_EQ(MyAchievementHelper::CheckKeepLoginDays(), 3);
    EXPECT_EQ(LastLogin(), "2024-03-08 14:07:00");

    // The gap counts from the stored login on the 8th at 14:07, not from the later check at 19:07,
    // which stored nothing. That makes 77 hours, so the streak ends and the new date is stored.
    clock.Advance(3 * kDay);
    EXPECT_EQ(MyAchievementHelper::CheckKeepLoginDays(), 0);
    EXPECT_EQ(MyAchievementHelper::KeepLoginDays(), 0);
    EXPECT_EQ(LastLogin(), "2024-03-11 19:07:00");
}

TEST_F(MyAchievementHelperTest, LoginStreakByTheStoredLastLogin) {
    // Now is 2024-03-05 14:07:00 local time; the stored streak is 4.
    struct Case {
        const char* lastLogin;
        std::int32_t streak;
        // Equals lastLogin in the rows that count as today, where the check leaves the date alone;
        // in the others it is the current time.
        const char* storedAfter;
    };
    // The limit is exact to the second: 14:07:01 on the 3rd is 47:59:59 ago and continues the
    // streak, while one second earlier ends it. For future logins, 10:00 on the 6th is 19 h 53 min
    // away and continues it, and 10:00 on the 8th is 67 h 53 min away and ends it.
    const Case cases[] = {
        // Another day of the month, less than 48 hours ago: the streak goes on.
        {"2024-03-04 23:59:59", 5, "2024-03-05 14:07:00"},
        {"2024-03-03 14:07:01", 5, "2024-03-05 14:07:00"},
        // 48 hours and more: the streak ends.
        {"2024-03-03 14:07:00", 0, "2024-03-05 14:07:00"},
        {"2023-11-20 09:00:00", 0, "2024-03-05 14:07:00"},
        // A last login in the future (the clock moved back) counts its distance the same way.
        {"2024-03-06 10:00:00", 5, "2024-03-05 14:07:00"},
        {"2024-03-08 10:00:00", 0, "2024-03-05 14:07:00"},
        // Only the day of the month is compared: the 5th of another month is today.
        {"2024-03-05 00:00:00", 4, "2024-03-05 00:00:00"},
        {"2024-02-05 10:00:00", 4, "2024-02-05 10:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastLogin);
        // Both entries are written again for each row, because the check before may have changed
        // them.
        prefs.SetInt("PREF_KEEP_LOGIN_DAYS", 4);
        prefs.SetString("PREF_LAST_LOGIN_DATE", c.lastLogin);
        EXPECT_EQ(MyAchievementHelper::CheckKeepLoginDays(), c.streak);
        EXPECT_EQ(MyAchievementHelper::KeepLoginDays(), c.streak);
        EXPECT_EQ(LastLogin(), c.storedAfter);
    }
}

TEST_F(MyAchievementHelperTest, ADamagedLastLoginCountsAsNeverSet) {
    // The whole text must be a date and time of the one stored form, without extra spaces or other
    // separators, and must exist in the calendar: 30 February, 29 February 2023, month 13, hour
    // 24, minute 60 and year 0 are refused.
    for (const char* text :
         {"garbage", "2024-03-04", "2024-03-04T10:00:00", "2024/03/04 10:00:00", " 2024-03-04 10:00:00",
          "2024-03-04 10:00:00 ", "2024-02-30 10:00:00", "2023-02-29 10:00:00", "2024-13-04 10:00:00",
          "2024-03-04 24:00:00", "2024-03-04 10:60:00", "0000-03-04 10:00:00", "2024-03-04 10:00:0x"}) {
        SCOPED_TRACE(text);
        // A readable login at 10:00 on the 4th would raise this 6 to 7, so the 0 below shows that
        // the text was refused and the old streak dropped.
        prefs.SetInt("PREF_KEEP_LOGIN_DAYS", 6);
        prefs.SetString("PREF_LAST_LOGIN_DATE", text);
        EXPECT_EQ(MyAchievementHelper::CheckKeepLoginDays(), 0);
        EXPECT_EQ(MyAchievementHelper::KeepLoginDays(), 0);
        EXPECT_EQ(LastLogin(), "2024-03-05 14:07:00");
    }
}

TEST_F(MyAchievementHelperTest, ALeapDayIsARealDate) {
    clock.Set(kStartUtc - 4 * kDay - 4 * kHour - 7 * kMinute); // 2024-03-01 10:00:00 local time
    prefs.SetInt("PREF_KEEP_LOGIN_DAYS", 6);
    prefs.SetString("PREF_LAST_LOGIN_DATE", "2024-02-29 10:00:00");
    // The two logins are 24 hours apart, and the day of the month falls from 29 to 1; it only has
    // to differ, not grow.
    EXPECT_EQ(MyAchievementHelper::CheckKeepLoginDays(), 7);
    EXPECT_EQ(LastLogin(), "2024-03-01 10:00:00");
}

TEST_F(MyAchievementHelperTest, LoginDayIsTheLocalDay) {
    // 2024-03-05 16:30 UTC is 00:30 on the 6th in UTC+8: another day than a login at 23:30.
    clock.Set(kStartUtc + 10 * kHour + 23 * kMinute + 0.75);
    prefs.SetString("PREF_LAST_LOGIN_DATE", "2024-03-05 23:30:00");
    // In UTC both logins fall on the 5th, which would leave the streak at 0; only the local days
    // differ.
    EXPECT_EQ(MyAchievementHelper::CheckKeepLoginDays(), 1);
    // The fraction of the second is cut off, not rounded.
    EXPECT_EQ(LastLogin(), "2024-03-06 00:30:00");
}

} // namespace
} // namespace game::test
