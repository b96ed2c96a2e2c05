/*
 * Pins down the saved-progress functions of Constants: what they read from an empty store, which
 * keys and kinds their writes use, and where sums stop instead of overflowing. The tests run on
 * the in-memory store of ProgressFixture, so they can plant a raw value with prefs.SetInt, call
 * Constants and check the result from either side. Each test gets a fresh fixture, but the cases
 * of a loop share one store and have to set their own starting value. The level tests at the end
 * also install a LevelCycle per case, because wrapping depends on its number of levels.
 */
#include "progress/Constants.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "progress/LevelCycle.h"
#include "tests/progress/ProgressFixture.h"

namespace game::test {
namespace {

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

using ConstantsTest = ProgressFixture;

// The defaults differ: both switches read as on, level and car ID as 1, the counters as 0. The
// closing check on Entries() catches a getter that stores its default while reading.
TEST_F(ConstantsTest, FreshStoreReadsAsANewInstallationAndReadingWritesNothing) {
    EXPECT_TRUE(Constants::IsUseAudio());
    EXPECT_TRUE(Constants::IsUseViber());
    EXPECT_EQ(Constants::GetGameLevel(), 1);
    EXPECT_EQ(Constants::GetMoneyCount(), 0);
    EXPECT_EQ(Constants::GetUserName(), "");
    EXPECT_EQ(Constants::GetGamePlayedTimes(), 0);
    EXPECT_EQ(Constants::GetBestScore(), 0);
    EXPECT_EQ(Constants::GetLastScore(), 0);
    EXPECT_EQ(Constants::GetCarID(), 1);
    EXPECT_EQ(Constants::GetCarProgressBar(), 0.0f);
    EXPECT_FALSE(Constants::CheckShowRateDialog());
    // A balance of 0 covers a price of 0 but not of 1, so the comparison is balance >= price.
    EXPECT_TRUE(Constants::CheckMoneyEnough(0));
    EXPECT_FALSE(Constants::CheckMoneyEnough(1));

    EXPECT_TRUE(prefs.Entries().empty());
}

// The keys, kinds and values that stores of earlier versions of the game hold.
TEST_F(ConstantsTest, WritesLandUnderTheKeysOfExistingStores) {
    Constants::SetUseAudio(false);
    Constants::SetUseViber(true);
    Constants::SetGameLevel(4);
    Constants::AddGameLevel();
    Constants::AddMoneyCount(250);
    Constants::SetUserName("Zed");
    Constants::SetBestScore(30);
    Constants::SetBestScore(12); // without comparing
    Constants::AddLastScore(7);
    // Asking is itself a write: the call leaves PREF_IS_FIRST_PLAY at 1.
    Constants::IsFirstPlay();
    Constants::ClickedRateDialog();
    Constants::AddGamePlayedTimes();
    Constants::SetCarProgressBar(0.5f);
    // Stored as 9, although GetCarID would read it as 5.
    Constants::SetCarID(9);

    // Each entry becomes text with its kind in front, so a value saved as Float where an Int
    // belongs fails even if the numbers agree.
    std::vector<std::pair<std::string, std::string>> stored;
    for (const auto& [key, value] : prefs.Entries()) {
        switch (value.kind) {
        case engine::PrefKind::Int:
            stored.emplace_back(key, "int " + std::to_string(value.intValue));
            break;
        case engine::PrefKind::Float:
            stored.emplace_back(key, "float " + std::to_string(value.floatValue));
            break;
        case engine::PrefKind::String:
            stored.emplace_back(key, "string " + value.stringValue);
            break;
        }
    }
    // The comparison is ordered, so this list must follow the order in which Entries() is walked,
    // by character code: PREF_USER_NAME precedes PREF_USE_AUDIO because 'R' sorts before '_'.
    // Level 4 plus one gives 5, and the later best score 12 replaces the higher 30.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"GAME_PLAYED_TIMES", "int 1"},
        {"HAVE_CLICKED_RATE", "int 1"},
        {"PREF_ALL_MONEY_COUNT", "int 250"},
        {"PREF_BEST_SCORE_COUNT", "int 12"},
        {"PREF_CAR_ID", "int 9"},
        {"PREF_CAR_PROGRESSBAR", "float " + std::to_string(0.5f)},
        {"PREF_GAME_LEVEL", "int 5"},
        {"PREF_IS_FIRST_PLAY", "int 1"},
        {"PREF_LAST_SCORE_COUNT", "int 7"},
        {"PREF_USER_NAME", "string Zed"},
        {"PREF_USE_AUDIO", "int 0"},
        {"PREF_USE_VIBER", "int 1"},
    };
    EXPECT_EQ(stored, expected);
}

TEST_F(ConstantsTest, SwitchesAreOnOnlyForAStoredOne) {
    // Plain function pointers let both switches run through the same checks.
    struct Switch {
        const char* key;
        bool (*isOn)();
        bool (*set)(bool);
    };
    for (const Switch& sw : {Switch{"PREF_USE_AUDIO", Constants::IsUseAudio, Constants::SetUseAudio},
                             Switch{"PREF_USE_VIBER", Constants::IsUseViber, Constants::SetUseViber}}) {
        SCOPED_TRACE(sw.key);
        // The setter returns the state it was given.
        EXPECT_FALSE(sw.set(false));
        EXPECT_FALSE(sw.isOn());
        EXPECT_TRUE(sw.set(true));
        EXPECT_TRUE(sw.isOn());
        // Planted directly, since the setter takes a bool and cannot be asked to store 2 or -1.
        prefs.SetInt(sw.key, 2);
        EXPECT_FALSE(sw.isOn());
        prefs.SetInt(sw.key, -1);
        EXPECT_FALSE(sw.isOn());
    }
}

// Asking uses up the answer, so a caller that needs it twice has to keep it.
TEST_F(ConstantsTest, IsFirstPlayAnswersTrueExactlyOnce) {
    EXPECT_TRUE(Constants::IsFirstPlay());
    EXPECT_FALSE(Constants::IsFirstPlay());
    EXPECT_FALSE(Constants::IsFirstPlay());
}

TEST_F(ConstantsTest, ReduceMoneyCountRefusesWhatTheBalanceCannotPay) {
    Constants::AddMoneyCount(99);
    // One coin short: the refusal must leave the whole balance, with no partial payment.
    EXPECT_FALSE(Constants::ReduceMoneyCount(100));
    EXPECT_EQ(Constants::GetMoneyCount(), 99);

    Constants::AddMoneyCount(1);
    EXPECT_TRUE(Constants::ReduceMoneyCount(100));
    EXPECT_EQ(Constants::GetMoneyCount(), 0);

    EXPECT_TRUE(Constants::ReduceMoneyCount(0));
    EXPECT_EQ(Constants::GetMoneyCount(), 0);
}

TEST_F(ConstantsTest, AddMoneyCountTakesNegativeAmountsAndStopsAtTheLimits) {
    struct Case {
        std::int32_t balance;
        std::int32_t add;
        std::int32_t expected;
    };
    // Sums that fit are exact: 10 - 15 goes to -5 with no floor at 0, and kIntMax + kIntMin is -1.
    // Sums beyond 32 bits stay at the limit, where plain signed addition would be undefined
    // behaviour.
    const Case cases[] = {
        {10, 5, 15},
        {10, -15, -5},
        {kIntMax - 1, 5, kIntMax},
        {kIntMax, kIntMax, kIntMax},
        {kIntMin + 1, -5, kIntMin},
        {-1, kIntMin, kIntMin},
        {kIntMax, kIntMin, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.add));
        // Seeds the balance directly, so that no case builds on the previous sum.
        prefs.SetInt("PREF_ALL_MONEY_COUNT", c.balance);
        EXPECT_EQ(Constants::AddMoneyCount(c.add), c.expected);
        EXPECT_EQ(Constants::GetMoneyCount(), c.expected);
    }
}

TEST_F(ConstantsTest, ReduceMoneyCountOfANegativeAmountAddsUpToTheLimit) {
    // Reducing by -5 adds 5, but only 1 of it fits below the maximum.
    prefs.SetInt("PREF_ALL_MONEY_COUNT", kIntMax - 1);
    EXPECT_TRUE(Constants::ReduceMoneyCount(-5));
    EXPECT_EQ(Constants::GetMoneyCount(), kIntMax);

    // A balance below zero pays nothing, not even a price of 0.
    prefs.SetInt("PREF_ALL_MONEY_COUNT", -5);
    EXPECT_FALSE(Constants::ReduceMoneyCount(0));
    EXPECT_EQ(Constants::GetMoneyCount(), -5);
    // Negating kIntMin does not fit in 32 bits. Worked out wider, -5 + 2147483648 is 2147483643,
    // that is kIntMax - 4; the second call would pass the maximum and is held there.
    EXPECT_TRUE(Constants::ReduceMoneyCount(kIntMin));
    EXPECT_EQ(Constants::GetMoneyCount(), kIntMax - 4);
    EXPECT_TRUE(Constants::ReduceMoneyCount(kIntMin));
    EXPECT_EQ(Constants::GetMoneyCount(), kIntMax);
}

TEST_F(ConstantsTest, RunScoreAddsUpStopsAtTheLimitsAndClears) {
    EXPECT_EQ(Constants::AddLastScore(5), 5);
    EXPECT_EQ(Constants::AddLastScore(-8), -3);
    EXPECT_EQ(Constants::GetLastScore(), -3);
    // -3 + kIntMin lies below the range and is held. Without the clear that follows, adding
    // kIntMax would end at -1 instead of the maximum.
    EXPECT_EQ(Constants::AddLastScore(kIntMin), kIntMin);
    Constants::ClearLastScore();
    EXPECT_EQ(Constants::GetLastScore(), 0);
    EXPECT_EQ(Constants::AddLastScore(kIntMax), kIntMax);
    EXPECT_EQ(Constants::AddLastScore(1), kIntMax);
}

TEST_F(ConstantsTest, CountersThatAddOneStopAtTheMaximum) {
    // Starting at the maximum, one more step would overflow; the counter has to stay put rather
    // than turn negative.
    prefs.SetInt("GAME_PLAYED_TIMES", kIntMax);
    Constants::AddGamePlayedTimes();
    EXPECT_EQ(Constants::GetGamePlayedTimes(), kIntMax);

    prefs.SetInt("PREF_GAME_LEVEL", kIntMax);
    Constants::AddGameLevel();
    EXPECT_EQ(Constants::GetGameLevel(), kIntMax);
}

TEST_F(ConstantsTest, RatePromptShowsFromRankLevel3UntilClicked) {
    // 39 and 40 are the two sides of the threshold: the prompt needs a rank value of at least 40
    // and no recorded click.
    prefs.SetInt("PREF_RANK_VALUE", 39);
    EXPECT_FALSE(Constants::CheckShowRateDialog());
    prefs.SetInt("PREF_RANK_VALUE", 40);
    EXPECT_TRUE(Constants::CheckShowRateDialog());
    // Only a stored 1 means clicked.
    prefs.SetInt("HAVE_CLICKED_RATE", 2);
    EXPECT_TRUE(Constants::CheckShowRateDialog());
    Constants::ClickedRateDialog();
    EXPECT_FALSE(Constants::CheckShowRateDialog());
    // A click outlasts later progress: even a far higher rank value does not bring the prompt
    // back.
    prefs.SetInt("PREF_RANK_VALUE", 5000);
    EXPECT_FALSE(Constants::CheckShowRateDialog());
}

TEST_F(ConstantsTest, CarIdReadsAsAtMost5) {
    // The cap works upwards only: 9 reads as 5, while 0 and -1 come back unchanged, so a caller
    // cannot rely on a lower bound of 1.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {3, 3}, {4, 4}, {5, 5}, {9, 5}, {kIntMax, 5}, {0, 0}, {-1, -1},
    };
    for (const auto& [stored, read] : cases) {
        SCOPED_TRACE(stored);
        Constants::SetCarID(stored);
        // The store keeps the uncapped ID; the limit is applied on reading.
        EXPECT_EQ(prefs.GetInt("PREF_CAR_ID", 1), stored);
        EXPECT_EQ(Constants::GetCarID(), read);
    }
}

TEST_F(ConstantsTest, FormatBigMoney) {
    // The amount is divided as a float and written with at most two decimals, trailing zeros
    // dropped. The unit is chosen before rounding, so 999 999 becomes 1000K and not 1M. 10.125 and
    // 10.375 are exact in binary and are true ties, giving 10.12 and 10.38. Near 10^12 floats lie
    // 65 536 apart: 999 999 930 368 is the last one still written in billions.
    const std::pair<std::int64_t, const char*> cases[] = {
        // Plain digits up to 9 999 and for every negative amount.
        {0, "0"},
        {-1, "-1"},
        {9'999, "9999"},
        {-20'000, "-20000"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        // Thousands.
        {10'000, "10K"},
        {10'001, "10K"},
        {12'345, "12.35K"},
        {54'321, "54.32K"},
        {99'999, "100K"},
        {999'999, "1000K"},
        // Ties of the float quotient go to the even digit; near-ties follow the float.
        {10'125, "10.12K"},
        {10'375, "10.38K"},
        {10'005, "10.01K"},
        {10'115, "10.11K"},
        // Millions.
        {1'000'000, "1M"},
        {1'005'000, "1M"},
        {1'015'000, "1.01M"},
        {1'234'567, "1.23M"},
        {999'994'999, "999.99M"},
        // Billions: 999 999 999 is 10^9 as a float.
        {999'999'999, "1B"},
        {1'000'000'000, "1B"},
        {2'500'000'000, "2.5B"},
        {123'456'789'012, "123.46B"},
        {999'999'930'368, "1000B"},
        // From the float nearest to 10^12 on, plain digits again.
        {999'999'995'903, "999999995903"},
        {999'999'999'999, "999999999999"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
    };
    for (const auto& [num, text] : cases) {
        SCOPED_TRACE(num);
        EXPECT_EQ(Constants::FormatBigMoney(num), text);
    }
}

TEST_F(ConstantsTest, FormatBigMoneyWritesTheDevicesDecimalSeparator) {
    // The separator is read from the device at each call. 1M shows none, because its decimals are
    // dropped together with it.
    device.decimalSeparator = ',';
    EXPECT_EQ(Constants::FormatBigMoney(12'345), "12,35K");
    EXPECT_EQ(Constants::FormatBigMoney(2'500'000'000), "2,5B");
    EXPECT_EQ(Constants::FormatBigMoney(1'000'000), "1M");
}

TEST_F(ConstantsTest, IsChineseLanguageForChineseAndSimplifiedChineseOnly) {
    // Script and region decide, not just the leading zh: Hans wins even with HK, while TW, HK, MO
    // and Hant answer false. Both '_' and '-' separate the parts, a charset suffix such as .UTF-8
    // does no harm, and zhx shows that the language part must match as a whole.
    const std::pair<const char*, bool> cases[] = {
        {"zh_CN", true},      {"zh", true},         {"zh_SG", true},       {"zh_Hans", true},
        {"zh_Hans_CN", true}, {"zh-Hans-HK", true}, {"zh_CN.UTF-8", true}, {"zh_TW", false},
        {"zh_HK", false},     {"zh_MO", false},     {"zh_Hant", false},    {"zh_Hant_TW", false},
        {"en_US", false},     {"ja_JP", false},     {"zhx", false},        {"", false},
    };
    for (const auto& [language, chinese] : cases) {
        SCOPED_TRACE(language);
        device.language = language;
        EXPECT_EQ(Constants::IsChineseLanguage(), chinese);
    }
}

} // namespace
} // namespace game::test

namespace game::test {
namespace {

// A level without a map (stored by an older build, a hand edit, another tool, an install with
// more maps) is played as the level it wraps to in the cycle of the levels the assets hold, said
// once and stored.
TEST_F(ProgressFixture, AStoredLevelOutsideTheCycleIsWrappedOnceAndStored) {
    struct Case {
        std::int32_t levels;
        std::int32_t stored;
        std::int32_t played;
    };
    // Levels count from 1, so wrapping is (stored - 1) modulo levels, plus 1, with a remainder
    // that is never negative. For five levels, 0 gives -1, remainder 4, level 5; the 32-bit
    // maximum gives 2147483646, remainder 1, level 2. For the minimum, subtracting 1 already
    // leaves the 32-bit range.
    const Case cases[] = {{5, 6, 1},
                          {5, 7, 2},
                          {5, 10, 5},
                          {5, 0, 5},
                          {5, -1, 4},
                          {5, std::numeric_limits<std::int32_t>::max(), 2},
                          {5, std::numeric_limits<std::int32_t>::min(), 2},
                          {6, 7, 1},
                          {6, 0, 6},
                          {1, 2, 1},
                          {1, std::numeric_limits<std::int32_t>::min(), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels, stored " + std::to_string(c.stored));
        LevelCycle cycle(c.levels);
        // Declared after cycle and so destroyed before it, which keeps the installed reference
        // valid for the whole case.
        engine::Service<LevelCycle>::Scoped installed(cycle);
        EXPECT_EQ(Constants::WrapLevel(c.stored), c.played);
        // Drops the lines of earlier cases and calls, so that the comparison below sees only what
        // storing and wrapping write.
        logLines.clear();
        // Stored as given; the wrap comes with WrapStoredLevel, whose message still names the
        // original number.
        Constants::SetGameLevel(c.stored);
        EXPECT_EQ(Constants::WrapStoredLevel(), c.played);
        EXPECT_EQ(Constants::GetGameLevel(), c.played);
        // Comparing the whole vector checks the wording and also that the line is written once.
        EXPECT_EQ(logLines,
                  std::vector<std::string>{"PREF_GAME_LEVEL: the stored level " + std::to_string(c.stored) +
                                           " is outside 1.." + std::to_string(c.levels) + "; playing level " +
                                           std::to_string(c.played)});
    }
}

// The cycle runs over the levels the assets hold: with five, 5 -> 1; with six, 5 -> 6 -> 1.
TEST_F(ProgressFixture, TheNextLevelWrapsAfterTheLastLevelOfTheAssets) {
    struct Case {
        std::int32_t levels;
        std::vector<std::int32_t> cycle;
    };
    // Each list is a full round back to its start. With a single level, the next level is that
    // level again.
    const Case cases[] = {{5, {1, 2, 3, 4, 5, 1}}, {6, {1, 2, 3, 4, 5, 6, 1}}, {1, {1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels");
        LevelCycle cycle(c.levels);
        engine::Service<LevelCycle>::Scoped installed(cycle);
        EXPECT_EQ(Constants::LevelCount(), c.levels);
        // Walks neighbouring pairs; writing i + 1 < size() avoids subtracting from an unsigned
        // size.
        for (std::size_t i = 0; i + 1 < c.cycle.size(); ++i) {
            EXPECT_EQ(Constants::NextLevel(c.cycle[i]), c.cycle[i + 1]);
        }
        // A level of the cycle stays, without a word.
        logLines.clear();
        // The last level is the upper edge of the valid range: with five levels, 5 stays 5.
        Constants::SetGameLevel(c.levels);
        EXPECT_EQ(Constants::WrapStoredLevel(), c.levels);
        EXPECT_TRUE(logLines.empty());
    }
}

} // namespace
} // namespace game::test
