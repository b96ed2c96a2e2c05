/*
 * Checks the upgrade levels, prices and effects of GameData, and the income per level. Upgrade
 * levels are kept in the store under a key built from the upgrade ID, and price, hit power and
 * offline income are derived from them on reading. Most tests therefore plant a level under that
 * key and compare the derived value, including levels no player would reach. GetOneMoney stands
 * apart: it takes its level as an argument.
 */
#include "progress/GameData.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "tests/progress/ProgressFixture.h"

namespace game::test {
namespace {

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

using GameDataTest = ProgressFixture;

TEST_F(GameDataTest, EveryUpgradeStartsAtLevel1PricedAt100) {
    // IDs without an effect of their own, such as 7 and -3, get the same defaults.
    for (const std::int32_t id : {0, 1, 2, 7, -3}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(GameData::GetUpgradeLevel(id), 1);
        EXPECT_EQ(GameData::GetUpgradeMoney(id), 100);
    }
    EXPECT_EQ(GameData::GetUnlockProgressBar(), 0.0f);
    EXPECT_TRUE(prefs.Entries().empty());
}

TEST_F(GameDataTest, EachUpgradeIdHasAKeyOfItsOwn) {
    GameData::AddUpgradeLevel(2);
    GameData::AddUpgradeLevel(2);
    GameData::AddUpgradeLevel(-3);

    // An absent level counts as 1, so two additions give 3, priced 3 x 20 + 80 = 140.
    EXPECT_EQ(prefs.GetInt("PREF_UpgradeLevel_2", 0), 3);
    EXPECT_EQ(prefs.GetInt("PREF_UpgradeLevel_-3", 0), 2);
    EXPECT_FALSE(prefs.HasKey("PREF_UpgradeLevel_0"));
    EXPECT_EQ(GameData::GetUpgradeLevel(0), 1);
    EXPECT_EQ(GameData::GetUpgradeMoney(2), 140);
}

TEST_F(GameDataTest, AddUpgradeLevelStopsAtTheMaximum) {
    prefs.SetInt("PREF_UpgradeLevel_0", kIntMax);
    GameData::AddUpgradeLevel(0);
    EXPECT_EQ(GameData::GetUpgradeLevel(0), kIntMax);
}

TEST_F(GameDataTest, PriceIs20PerLevelPlus80HeldTo32Bits) {
    // Level -4 comes to exactly 0. At the extremes 20 x level exceeds 32 bits, and the price is
    // held at the limit instead of wrapping.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {1, 100}, {2, 120}, {3, 140}, {10, 280}, {0, 80}, {-4, 0}, {kIntMax, kIntMax}, {kIntMin, kIntMin},
    };
    for (const auto& [level, price] : cases) {
        SCOPED_TRACE(level);
        prefs.SetInt("PREF_UpgradeLevel_1", level);
        EXPECT_EQ(GameData::GetUpgradeMoney(1), price);
    }
}

TEST_F(GameDataTest, UpgradeLevelGivesTheEffectValueOfEachUpgrade) {
    struct Case {
        std::int32_t id;
        std::int32_t level;
        float value;
    };
    // The values fit level + 4 for ID 0, 2 + level / 2 for ID 1 and 45 + 5 x level for ID 2; other
    // IDs give 0.
    const Case cases[] = {
        {0, 1, 5.0f},  {0, 5, 9.0f},  {1, 1, 2.5f}, {1, 3, 3.5f},
        {2, 1, 50.0f}, {2, 2, 55.0f}, {7, 3, 0.0f}, {-1, 3, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id) + " level " + std::to_string(c.level));
        prefs.SetInt("PREF_UpgradeLevel_" + std::to_string(c.id), c.level);
        EXPECT_FLOAT_EQ(GameData::UpgradeLevel(c.id), c.value);
    }
}

// Power and Income follow their effect values relative to level 1: level 1 plays as it always
// did (a hit of one point, 207 coins an hour), and each level adds what the card says.
TEST_F(GameDataTest, PowerAndIncomeFollowTheirEffectValues) {
    struct Case {
        std::int32_t level;
        std::int32_t hitPower; // thousandths of a point
        std::int64_t coinsPerHour;
    };
    // Level 2 gives 3.0 / 2.5 = 1.2, so 1200, and 207 x 55 / 50 = 227.7, truncated to 227. At
    // level -20 both effects are negative: hit power is held at 1, income at 0.
    const Case cases[] = {
        {1, 1000, 207}, {2, 1200, 227}, {3, 1400, 248}, {10, 2800, 393}, {0, 800, 186}, {-20, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        prefs.SetInt("PREF_UpgradeLevel_1", c.level);
        prefs.SetInt("PREF_UpgradeLevel_2", c.level);
        EXPECT_EQ(GameData::GetDoorHitPower(), c.hitPower);
        EXPECT_EQ(GameData::GetOfflineMoneyPerHour(), c.coinsPerHour);
    }
    // Extreme stored levels are held, not wrapped.
    prefs.SetInt("PREF_UpgradeLevel_2", kIntMax);
    EXPECT_GT(GameData::GetOfflineMoneyPerHour(), 0);
}

TEST_F(GameDataTest, GetOneMoneyFollowsTheSinglePrecisionCurve) {
    // Up to level 5 the income is 12 x level; each further level adds a factor of 2.8, as in 84 x
    // 7.84 = 658.56 for level 7. Large results carry float rounding, so computing in double would
    // change them.
    const std::pair<std::int32_t, std::int64_t> cases[] = {
        {1, 12},
        {4, 48},
        {5, 60},
        {6, 201}, // 72 x 2.8 = 201.6, truncated
        {7, 658},
        {8, 2'107},
        {10, 20'652},
        {20, 1'223'436'928},
        {41, 6'161'038'639'452'127'232},
        // From level 42 on no 64-bit integer holds the income.
        {42, std::numeric_limits<std::int64_t>::max()},
        {kIntMax, std::numeric_limits<std::int64_t>::max()},
        {0, 0},
        {-1, -12},
        {kIntMin, -25'769'803'776},
    };
    for (const auto& [level, money] : cases) {
        SCOPED_TRACE(level);
        EXPECT_EQ(GameData::GetOneMoney(level), money);
    }
}

} // namespace
} // namespace game::test
