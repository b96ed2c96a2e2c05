#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace game {

// Saved counters and achievement tests: a login streak, rank points with their level table,
// diamonds eaten, best score, first places and enemies hit.
//
// Stateless; every operation reads the installed engine::Prefs and writes at once. In the game
// only the rank level is consulted (Constants::CheckShowRateDialog); nothing adds to these
// counters yet, so they keep their defaults. Every counter that adds stops at the 32-bit maximum
// instead of wrapping. Main thread only.
class MyAchievementHelper {
public:
    // Keys of the store; every int reads 0 and the string reads "" when never written.
    static constexpr std::string_view PREF_RANK_VALUE = "PREF_RANK_VALUE";           ///< int; rank points
    static constexpr std::string_view PREF_KEEP_LOGIN_DAYS = "PREF_KEEP_LOGIN_DAYS"; ///< int; streak [days]
    // string; local date and time of the last counted login, "yyyy-MM-dd HH:mm:ss"; "" when never set.
    static constexpr std::string_view PREF_LAST_LOGIN_DATE = "PREF_LAST_LOGIN_DATE";
    static constexpr std::string_view PREF_EAT_DIAMOND_COUNT = "PREF_EAT_DIAMOND_COUNT"; ///< int
    // int; the same stored best score as Constants::GetBestScore.
    static constexpr std::string_view PREF_BEST_SCORE_COUNT = "PREF_BEST_SCORE_COUNT";
    static constexpr std::string_view PREF_FIRST_PLACE_COUNT = "PREF_FIRST_PLACE_COUNT"; ///< int
    static constexpr std::string_view PREF_HIT_ENEMY_COUNT = "PREF_HIT_ENEMY_COUNT";     ///< int

    // Rank table, in order: {rank level, rank points at which the next level begins}. From the
    // last row's 1020 points on the level stays 16.
    static constexpr std::array<std::array<std::int32_t, 2>, 16> rankArray{{
        {1, 20},
        {2, 40},
        {3, 60},
        {4, 100},
        {5, 140},
        {6, 180},
        {7, 240},
        {8, 300},
        {9, 360},
        {10, 440},
        {11, 520},
        {12, 600},
        {13, 700},
        {14, 800},
        {15, 900},
        {16, 1020},
    }};

    MyAchievementHelper() = delete;

    // The level of the first row whose next-level points exceed the stored points (fewer than 20
    // give 1, 20 to 39 give 2, ..., 900 and more give 16).
    static std::int32_t UserRankLevel();
    // {rank level, points gained within that level, points that the level spans}: 50 points give
    // {3, 10, 20}, 5 give {1, 5, 20}, 1020 and more give {16, 120, 120}.
    static std::array<std::int32_t, 3> UserRankData();
    static void AddRankValue(std::int32_t value);

    // Counts today's login and returns the streak. The first login returns 0. A login on another
    // day of the month than the last one continues the streak (+1) when less than 2 whole days
    // have passed and ends it (0) otherwise; one on the same day of the month returns the streak
    // unchanged and stores nothing. A stored date that does not read as "yyyy-MM-dd HH:mm:ss"
    // counts as never set: the streak becomes 0.
    static std::int32_t CheckKeepLoginDays();
    static std::int32_t KeepLoginDays();

    static std::int32_t EatDiamondCount();
    static void AddEatDiamondCount();
    static std::int32_t BestScoreNumber();
    // Stores `score` and returns true when it beats the stored best score; otherwise false.
    static bool CheckBestScore(std::int32_t score);
    static std::int32_t FirstPlaceCount();
    static void AddFirstPlaceCount();
    static std::int32_t HitEnemyCount();
    static void AddHitEnemyCount();

    static bool AchieveKeepLogin3Days(); ///< streak > 2
    static bool AchieveKeepLogin7Days(); ///< streak > 6
    static bool AchieveUserLevel3();     ///< rank level > 2
    static bool AchieveUserLevel5();     ///< rank level > 4
    static bool AchieveUserLevel10();    ///< rank level > 9
    static bool AchieveEatDiamond100();  ///< diamonds eaten >= 100
    static bool AchieveEatDiamond500();  ///< diamonds eaten >= 500
    static bool AchieveBestScore500();   ///< best score >= 500
    static bool AchieveFirstTimes5();    ///< first places > 4
    static bool HitEnemyCount20();       ///< enemies hit >= 20
};

} // namespace game
