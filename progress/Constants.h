#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// The saved settings switches, the wallet, the level counter, the scores and the other player
// records, and the label of a large coin amount.
//
// Stateless: every operation reads the installed engine::Prefs when it is called and writes a
// change at once, so two calls in a row always see each other's writes. Called from button
// handlers, per-frame steps and timed steps on the main thread. A key that was never written
// reads as the default that its getter names. Every counter that adds stops at the 32-bit limits
// instead of wrapping.
class Constants {
public:
    // Keys of the store. The strings are those of existing installations and never change.
    static constexpr std::string_view PREF_USE_AUDIO = "PREF_USE_AUDIO";   ///< int; 1 = sound on
    static constexpr std::string_view PREF_USE_VIBER = "PREF_USE_VIBER";   ///< int; 1 = vibration on
    static constexpr std::string_view PREF_GAME_LEVEL = "PREF_GAME_LEVEL"; ///< int; level number
    static constexpr std::string_view PREF_ALL_MONEY_COUNT = "PREF_ALL_MONEY_COUNT"; ///< int; coins
    static constexpr std::string_view PREF_USER_NAME = "PREF_USER_NAME";             ///< string
    // Rank points and best score are shared with MyAchievementHelper, which declares the same keys.
    static constexpr std::string_view PREF_RANK_VALUE = "PREF_RANK_VALUE";             ///< int
    static constexpr std::string_view PREF_BEST_SCORE_COUNT = "PREF_BEST_SCORE_COUNT"; ///< int
    static constexpr std::string_view PREF_LAST_SCORE_COUNT = "PREF_LAST_SCORE_COUNT"; ///< int; run score
    static constexpr std::string_view PREF_IS_FIRST_PLAY = "PREF_IS_FIRST_PLAY"; ///< int; 0 = never played
    static constexpr std::string_view HAVE_CLICKED_RATE = "HAVE_CLICKED_RATE";   ///< int; 1 = prompt clicked
    static constexpr std::string_view GAME_PLAYED_TIMES = "GAME_PLAYED_TIMES";   ///< int; games played
    static constexpr std::string_view PREF_CAR_PROGRESSBAR = "PREF_CAR_PROGRESSBAR"; ///< float
    static constexpr std::string_view PREF_CAR_ID = "PREF_CAR_ID";                   ///< int
    // Reserved: part of the key table, read and written by nothing.
    static constexpr std::string_view LAST_TIME_OPEN = "LAST_TIME_OPEN";
    static constexpr std::string_view PREF_SELECTED_PLAYER_INDEX = "pref_selected_player_index";
    static constexpr std::string_view PREF_BOUGHT_PLAYER_JSON = "pref_bought_player_json";
    static constexpr std::string_view PREF_SELECTED_PLAYER_NAME = "pref_selected_player_name";
    static constexpr std::string_view RATE_NEED_LEVEL = "RATE_NEED_LEVEL";

    Constants() = delete;

    // Settings switches; a stored value other than 1 (say 2) reads as off. The setters return `use`.
    static bool IsUseAudio();
    static bool SetUseAudio(bool use);
    static bool IsUseViber();
    static bool SetUseViber(bool use);

    // True exactly once per installation: the first call marks the first play and answers true.
    static bool IsFirstPlay();

    static std::int32_t GetGamePlayedTimes();
    static void AddGamePlayedTimes();

    static std::string GetUserName();
    static void SetUserName(std::string_view name);

    // The coin balance. AddMoneyCount takes negative amounts too and returns the new balance.
    static std::int32_t GetMoneyCount();
    static std::int32_t AddMoneyCount(std::int32_t add);
    // Refuses (false, balance unchanged) when the balance is below `minus`.
    static bool ReduceMoneyCount(std::int32_t minus);
    static bool CheckMoneyEnough(std::int32_t moneyCount);

    // The rating prompt: shown from rank level 3 (40 rank points) until it has been clicked once.
    static bool CheckShowRateDialog();
    static void ClickedRateDialog();

    // The level number, 1 on a fresh store. The win screen wraps it back to 1 after the last level.
    static std::int32_t GetGameLevel();
    static void AddGameLevel();
    static void SetGameLevel(std::int32_t level);

    // The levels that have a map, 1 to LevelCount(), played in a cycle: the installed LevelCycle,
    // which the asset check counted from the maps at start-up.
    static std::int32_t LevelCount();
    // The level after `level` in the cycle: 1 after the last.
    static std::int32_t NextLevel(std::int32_t level);
    // A level outside 1..LevelCount() as the level it wraps to in the cycle (with five levels, 6
    // is 1 and 0 is 5).
    static std::int32_t WrapLevel(std::int32_t level);
    // Run once at start-up: a stored level outside 1..LevelCount() (written by an older build, a
    // hand edit, another tool, or an install that held more maps) has no map; it is replaced by
    // the level it wraps to, with one log line. Returns the level now stored.
    static std::int32_t WrapStoredLevel();

    static std::int32_t GetBestScore();
    // Stores without comparing; MyAchievementHelper::CheckBestScore is the comparing form.
    static void SetBestScore(std::int32_t bestScore);
    static void ClearLastScore();
    static std::int32_t GetLastScore();
    // Adds to the run score (negative amounts too) and returns the new run score.
    static std::int32_t AddLastScore(std::int32_t addScore);

    static float GetCarProgressBar();
    static void SetCarProgressBar(float num);
    // The stored id (1 on a fresh store), read as 5 when it is above 4; SetCarID stores any value.
    static std::int32_t GetCarID();
    static void SetCarID(std::int32_t id);

    // A short coin label: plain digits up to 9 999, then "12.35K", "1.23M", "2.5B", and plain
    // digits again from 999 999 995 904 on. The decimal separator is the device's.
    static std::string FormatBigMoney(std::int64_t num);

    // True for Chinese and Simplified Chinese ("zh", "zh_CN", "zh_SG", "zh_Hans..."); false for
    // Traditional Chinese ("zh_TW", "zh_HK", "zh_Hant...") and every other language.
    static bool IsChineseLanguage();
};

} // namespace game
