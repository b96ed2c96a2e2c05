/*
 * Turns counters and one date string from the preference store into a rank level, a login streak
 * and yes-or-no achievement tests. Nothing is cached: each query reads the store again, so a
 * change made by an Add or Check call shows in the next query. The level functions scan rankArray
 * against the stored points, and the achievement tests compare a counter or the level with a fixed
 * threshold. Within this class the streak is written by CheckKeepLoginDays alone, so that call
 * must come before the streak tests can reflect today's login.
 */
#include "progress/MyAchievementHelper.h"

#include <cctype>
#include <optional>
#include <string>

#include "engine/core/Service.h"
#include "engine/prefs/Prefs.h"
#include "progress/Calendar.h"
#include "progress/Constants.h"
#include "progress/DateTools.h"
#include "progress/Saturating.h"

namespace game {
namespace {

// Constants declares these two keys as well. The build stops if one side is changed alone, because
// the two classes would then read and write different entries.
static_assert(MyAchievementHelper::PREF_RANK_VALUE == Constants::PREF_RANK_VALUE);
static_assert(MyAchievementHelper::PREF_BEST_SCORE_COUNT == Constants::PREF_BEST_SCORE_COUNT);

constexpr std::int64_t kTicksPerSecond = DateTools::kTicksPerSecond;
constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

engine::Prefs& Store() {
    return engine::Service<engine::Prefs>::Get();
}

std::int32_t RankValue() {
    return Store().GetInt(MyAchievementHelper::PREF_RANK_VALUE, 0);
}

// A missing key counts from 0, so the first call stores 1.
void AddOne(std::string_view key) {
    Store().SetInt(key, SaturatingAdd(Store().GetInt(key, 0), 1));
}

// "yyyy-MM-dd HH:mm:ss" of a local time in whole seconds.
std::string FormatLoginDate(std::int64_t localSeconds) {
    // The padding keeps each field at the width ParseLoginDate demands; a month written as "3"
    // instead of "03" would be rejected there as damaged.
    const CivilTime t = CivilTimeOf(localSeconds);
    return PaddedDigits(t.year, 4) + "-" + PaddedDigits(t.month, 2) + "-" + PaddedDigits(t.day, 2) + " " +
           PaddedDigits(t.hour, 2) + ":" + PaddedDigits(t.minute, 2) + ":" + PaddedDigits(t.second, 2);
}

// The local time, in whole seconds, of a text in exactly the form FormatLoginDate writes, or
// nothing when the text has another form or names no real date and time.
std::optional<std::int64_t> ParseLoginDate(std::string_view text) {
    // Here 'd' stands for one digit, and every other character must match itself.
    constexpr std::string_view kPattern = "dddd-dd-dd dd:dd:dd";
    // Equal lengths let the loop below index both texts with the same i.
    if (text.size() != kPattern.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A plain char may be negative, which isdigit does not accept, hence the cast.
        const bool isDigit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (kPattern[i] == 'd' ? !isDigit : text[i] != kPattern[i]) {
            return std::nullopt;
        }
    }
    // The pattern check has already proved that these characters are digits, so no sign can appear
    // and four of them give at most 9999.
    const auto field = [text](std::size_t at, std::size_t length) {
        std::int32_t value = 0;
        for (char c : text.substr(at, length)) {
            value = value * 10 + (c - '0');
        }
        return value;
    };
    // The pattern alone does not make a date: "2023-02-30 10:00:00" passes it, and SecondsOf has
    // to turn it down.
    return SecondsOf({field(0, 4), field(5, 2), field(8, 2), field(11, 2), field(14, 2), field(17, 2)});
}

} // namespace

// Relies on the points in rankArray rising from row to row. With exactly 100 points the row {4,
// 100} is passed over, because 100 is not greater than 100, and {5, 140} gives level 5.
std::int32_t MyAchievementHelper::UserRankLevel() {
    const std::int32_t value = RankValue();
    for (const auto& [level, nextLevelFrom] : rankArray) {
        if (nextLevelFrom > value) {
            return level;
        }
    }
    return rankArray.back()[0];
}

// A level begins at the points held by the row before it, so gain and span are both measured from
// that row. For 150 points the scan stops at {6, 180}; the row before holds 140, which gives {6,
// 10, 40}.
std::array<std::int32_t, 3> MyAchievementHelper::UserRankData() {
    const std::int32_t value = RankValue();
    for (std::size_t row = 0; row < rankArray.size(); ++row) {
        const auto& [level, nextLevelFrom] = rankArray[row];
        if (nextLevelFrom > value) {
            // The first level has no row before it and begins at 0 points, so the stored value is
            // the gain itself.
            if (row == 0) {
                return {level, value, nextLevelFrom};
            }
            const std::int32_t levelFrom = rankArray[row - 1][1];
            return {level, value - levelFrom, nextLevelFrom - levelFrom};
        }
    }
    // Beyond the table the last level shows as full: {16, 120, 120}.
    const std::int32_t lastSpan = rankArray.back()[1] - rankArray[rankArray.size() - 2][1];
    return {rankArray.back()[0], lastSpan, lastSpan};
}

void MyAchievementHelper::AddRankValue(std::int32_t value) {
    Store().SetInt(PREF_RANK_VALUE, SaturatingAdd(RankValue(), value));
}

std::int32_t MyAchievementHelper::CheckKeepLoginDays() {
    const DateTools::DateTime now = DateTools::Now();
    // The stored text has no fraction of a second, so the current time is rounded down to match.
    const std::int64_t nowSeconds = FloorDivide(now.ticks, kTicksPerSecond);
    const std::string lastText = Store().GetString(PREF_LAST_LOGIN_DATE, "");
    std::int32_t streak = 0;
    if (!lastText.empty()) {
        const std::optional<std::int64_t> lastSeconds = ParseLoginDate(lastText);
        if (!lastSeconds) {
            // A damaged date counts as never set, and the streak it belonged to goes with it.
            Store().SetInt(PREF_KEEP_LOGIN_DAYS, 0);
        } else {
            // Only the day of the month is compared: the same day of a later month counts as today.
            if (CivilTimeOf(nowSeconds).day == CivilTimeOf(*lastSeconds).day) {
                // Returning before the date is written keeps the time of the day's first counted
                // login, and the next gap is measured from there.
                return KeepLoginDays();
            }
            // Both times lie within the years 1 to 9999, so their difference in ticks fits.
            const std::int64_t apart = now.ticks - *lastSeconds * kTicksPerSecond;
            // The absolute value treats a clock set back like one set forward, and the division
            // drops the part day. Monday 08:00 to Wednesday 07:00 is 47 hours, so 1 whole day, and
            // the streak goes on; at Wednesday 08:00 it is 2 and the streak ends.
            const std::int64_t wholeDays = (apart < 0 ? -apart : apart) / kTicksPerDay;
            streak = wholeDays < 2 ? SaturatingAdd(KeepLoginDays(), 1) : 0;
            Store().SetInt(PREF_KEEP_LOGIN_DAYS, streak);
        }
    }
    // Reached by a first login, a damaged date and a login on another day alike; the next call
    // measures from this time.
    Store().SetString(PREF_LAST_LOGIN_DATE, FormatLoginDate(nowSeconds));
    return streak;
}

std::int32_t MyAchievementHelper::KeepLoginDays() {
    return Store().GetInt(PREF_KEEP_LOGIN_DAYS, 0);
}

std::int32_t MyAchievementHelper::EatDiamondCount() {
    return Store().GetInt(PREF_EAT_DIAMOND_COUNT, 0);
}

void MyAchievementHelper::AddEatDiamondCount() {
    AddOne(PREF_EAT_DIAMOND_COUNT);
}

std::int32_t MyAchievementHelper::BestScoreNumber() {
    return Store().GetInt(PREF_BEST_SCORE_COUNT, 0);
}

// An equal score is no new best. With nothing stored the best reads 0, so a first score of 0 or
// less returns false and writes nothing.
bool MyAchievementHelper::CheckBestScore(std::int32_t score) {
    if (BestScoreNumber() >= score) {
        return false;
    }
    Store().SetInt(PREF_BEST_SCORE_COUNT, score);
    return true;
}

std::int32_t MyAchievementHelper::FirstPlaceCount() {
    return Store().GetInt(PREF_FIRST_PLACE_COUNT, 0);
}

void MyAchievementHelper::AddFirstPlaceCount() {
    AddOne(PREF_FIRST_PLACE_COUNT);
}

std::int32_t MyAchievementHelper::HitEnemyCount() {
    return Store().GetInt(PREF_HIT_ENEMY_COUNT, 0);
}

void MyAchievementHelper::AddHitEnemyCount() {
    AddOne(PREF_HIT_ENEMY_COUNT);
}

// The login that starts a streak counts as 0, so the value 3 comes with the fourth login in a row.
bool MyAchievementHelper::AchieveKeepLogin3Days() {
    return KeepLoginDays() > 2;
}
bool MyAchievementHelper::AchieveKeepLogin7Days() {
    return KeepLoginDays() > 6;
}
// Level 3 begins where the row {2, 40} ends, so this holds from 40 points on.
bool MyAchievementHelper::AchieveUserLevel3() {
    return UserRankLevel() > 2;
}
bool MyAchievementHelper::AchieveUserLevel5() {
    return UserRankLevel() > 4;
}
// Holds from 360 points on, the end of the row {9, 360}.
bool MyAchievementHelper::AchieveUserLevel10() {
    return UserRankLevel() > 9;
}
bool MyAchievementHelper::AchieveEatDiamond100() {
    return EatDiamondCount() >= 100;
}
bool MyAchievementHelper::AchieveEatDiamond500() {
    return EatDiamondCount() >= 500;
}
bool MyAchievementHelper::AchieveBestScore500() {
    return BestScoreNumber() >= 500;
}
bool MyAchievementHelper::AchieveFirstTimes5() {
    return FirstPlaceCount() > 4;
}
bool MyAchievementHelper::HitEnemyCount20() {
    return HitEnemyCount() >= 20;
}

} // namespace game
