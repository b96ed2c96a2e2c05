#include "progress/Constants.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/CharConv.h"
#include "engine/core/Service.h"
#include "engine/device/DeviceInfo.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/TextTable.h"
#include "progress/LevelCycle.h"
#include "progress/MyAchievementHelper.h"
#include "progress/Saturating.h"

namespace game {
namespace {

engine::Prefs& Store() {
    return engine::Service<engine::Prefs>::Get();
}

// The single-precision value nearest to 10^12; FormatBigMoney abridges amounts below it only.
constexpr float kBillionLimit = 1.0e12f;
static_assert(kBillionLimit == 999'999'995'904.0f);

// A quotient rounded to 2 decimals, half to even, in its shortest general form with up to 15
// significant digits, with the device's decimal separator, in the text table's pattern of the
// unit ("{value}K"). std::to_chars writes what printf "%.15g" writes in the C locale, whatever
// locale the process runs in.
std::string FormatAbridged(float quotient, std::string_view unit) {
    const double rounded = std::nearbyint(static_cast<double>(quotient) * 100.0) / 100.0;
    char digits[32];
    const auto [end, ec] = engine::ToCharsGeneral(digits, digits + sizeof digits, rounded, 15);
    std::string text(digits, ec == std::errc{} ? end : digits);
    std::replace(text.begin(), text.end(), '.', engine::Service<engine::DeviceInfo>::Get().decimalSeparator);
    return engine::TextTable::Formatted(unit, {{"value", text}});
}

} // namespace

bool Constants::IsUseAudio() {
    return Store().GetInt(PREF_USE_AUDIO, 1) == 1;
}

bool Constants::SetUseAudio(bool use) {
    Store().SetInt(PREF_USE_AUDIO, use ? 1 : 0);
    return use;
}

bool Constants::IsUseViber() {
    return Store().GetInt(PREF_USE_VIBER, 1) == 1;
}

bool Constants::SetUseViber(bool use) {
    Store().SetInt(PREF_USE_VIBER, use ? 1 : 0);
    return use;
}

bool Constants::IsFirstPlay() {
    if (Store().GetInt(PREF_IS_FIRST_PLAY, 0) != 0) {
        return false;
    }
    Store().SetInt(PREF_IS_FIRST_PLAY, 1);
    return true;
}

std::int32_t Constants::GetGamePlayedTimes() {
    return Store().GetInt(GAME_PLAYED_TIMES, 0);
}

void Constants::AddGamePlayedTimes() {
    Store().SetInt(GAME_PLAYED_TIMES, SaturatingAdd(GetGamePlayedTimes(), 1));
}

std::string Constants::GetUserName() {
    return Store().GetString(PREF_USER_NAME, "");
}

void Constants::SetUserName(std::string_view name) {
    Store().SetString(PREF_USER_NAME, name);
}

std::int32_t Constants::GetMoneyCount() {
    return Store().GetInt(PREF_ALL_MONEY_COUNT, 0);
}

std::int32_t Constants::AddMoneyCount(std::int32_t add) {
    const std::int32_t balance = SaturatingAdd(GetMoneyCount(), add);
    Store().SetInt(PREF_ALL_MONEY_COUNT, balance);
    return balance;
}

bool Constants::ReduceMoneyCount(std::int32_t minus) {
    const std::int32_t balance = GetMoneyCount();
    if (balance < minus) {
        return false;
    }
    // A negative `minus` adds, and stops at the limit like every other addition.
    Store().SetInt(PREF_ALL_MONEY_COUNT, SaturatingSubtract(balance, minus));
    return true;
}

bool Constants::CheckMoneyEnough(std::int32_t moneyCount) {
    return GetMoneyCount() >= moneyCount;
}

bool Constants::CheckShowRateDialog() {
    return Store().GetInt(HAVE_CLICKED_RATE, 0) != 1 && MyAchievementHelper::UserRankLevel() > 2;
}

void Constants::ClickedRateDialog() {
    Store().SetInt(HAVE_CLICKED_RATE, 1);
}

std::int32_t Constants::GetGameLevel() {
    return Store().GetInt(PREF_GAME_LEVEL, 1);
}

void Constants::AddGameLevel() {
    Store().SetInt(PREF_GAME_LEVEL, SaturatingAdd(GetGameLevel(), 1));
}

void Constants::SetGameLevel(std::int32_t level) {
    Store().SetInt(PREF_GAME_LEVEL, level);
}

std::int32_t Constants::LevelCount() {
    return engine::Service<LevelCycle>::Get().count();
}

std::int32_t Constants::NextLevel(std::int32_t level) {
    return engine::Service<LevelCycle>::Get().Next(level);
}

std::int32_t Constants::WrapLevel(std::int32_t level) {
    return engine::Service<LevelCycle>::Get().Wrap(level);
}

std::int32_t Constants::WrapStoredLevel() {
    const std::int32_t stored = GetGameLevel();
    if (engine::Service<LevelCycle>::Get().Holds(stored)) {
        return stored;
    }
    const std::int32_t level = WrapLevel(stored);
    engine::LogLine(std::string(PREF_GAME_LEVEL) + ": the stored level " + std::to_string(stored) +
                    " is outside 1.." + std::to_string(LevelCount()) + "; playing level " +
                    std::to_string(level));
    SetGameLevel(level);
    return level;
}

std::int32_t Constants::GetBestScore() {
    return Store().GetInt(PREF_BEST_SCORE_COUNT, 0);
}

void Constants::SetBestScore(std::int32_t bestScore) {
    Store().SetInt(PREF_BEST_SCORE_COUNT, bestScore);
}

void Constants::ClearLastScore() {
    Store().SetInt(PREF_LAST_SCORE_COUNT, 0);
}

std::int32_t Constants::GetLastScore() {
    return Store().GetInt(PREF_LAST_SCORE_COUNT, 0);
}

std::int32_t Constants::AddLastScore(std::int32_t addScore) {
    const std::int32_t score = SaturatingAdd(GetLastScore(), addScore);
    Store().SetInt(PREF_LAST_SCORE_COUNT, score);
    return score;
}

float Constants::GetCarProgressBar() {
    return Store().GetFloat(PREF_CAR_PROGRESSBAR, 0.0f);
}

void Constants::SetCarProgressBar(float num) {
    Store().SetFloat(PREF_CAR_PROGRESSBAR, num);
}

std::int32_t Constants::GetCarID() {
    const std::int32_t id = Store().GetInt(PREF_CAR_ID, 1);
    return id > 4 ? 5 : id;
}

void Constants::SetCarID(std::int32_t id) {
    Store().SetInt(PREF_CAR_ID, id);
}

std::string Constants::FormatBigMoney(std::int64_t num) {
    // Every step works in single precision, as the labels always have: that is why 999 999 999
    // reads "1B" (its nearest float is 10^9) and not "1000M".
    if (num <= 9'999) {
        return std::to_string(num);
    }
    if (num <= 999'999) {
        return FormatAbridged(static_cast<float>(num) / 1000.0f, "money.thousands");
    }
    const float amount = static_cast<float>(num);
    if (amount < 1.0e9f) {
        return FormatAbridged(amount / 1.0e6f, "money.millions");
    }
    if (amount < kBillionLimit) {
        return FormatAbridged(amount / 1.0e9f, "money.billions");
    }
    return std::to_string(num);
}

bool Constants::IsChineseLanguage() {
    std::string_view language = engine::Service<engine::DeviceInfo>::Get().language;
    // "zh_CN.UTF-8@x" names the same language as "zh_CN".
    language = language.substr(0, language.find_first_of(".@"));
    const std::size_t separator = language.find_first_of("_-");
    if (language.substr(0, separator) != "zh") {
        return false;
    }
    if (separator == std::string_view::npos) {
        return true;
    }
    // The subtag after "zh" tells Simplified (mainland China, Singapore, the Hans script) from
    // Traditional (Taiwan, Hong Kong, Macao, the Hant script).
    std::string_view subtag = language.substr(separator + 1);
    subtag = subtag.substr(0, subtag.find_first_of("_-"));
    return subtag == "CN" || subtag == "SG" || subtag == "Hans";
}

} // namespace game
