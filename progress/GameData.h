#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// The three upgrades (their levels, prices and effect values), the win screen's unlock progress
// and the income formulas.
//
// Stateless like Constants: every operation reads the installed engine::Prefs when it is called
// and writes at once. Upgrade 0 sets the size of the starting crowd; 1 and 2 are bought and shown
// alike but drive nothing in play yet. No operation checks the id: any other id has its own key,
// starts at level 1 and has the effect value 0. Main thread only.
class GameData {
public:
    // Key format of an upgrade's level: "{0}" is replaced by the id in decimal digits
    // ("PREF_UpgradeLevel_0"). int; default 1.
    static constexpr std::string_view PREF_UpgradeLevel = "PREF_UpgradeLevel_{0}";
    // float; unlock progress in percent [Limit: 0 to 100]; default 0.
    static constexpr std::string_view PREF_UNLOCK_PROGRESSBAR = "PREF_UNLOCK_PROGRESSBAR";

    GameData() = delete;

    static std::int32_t GetUpgradeLevel(std::int32_t id);
    // Raises the level by one, stopping at the 32-bit maximum.
    static void AddUpgradeLevel(std::int32_t id);
    // Price of the next level: 20 x level + 80 coins (100 at level 1), held to the 32-bit range.
    static std::int32_t GetUpgradeMoney(std::int32_t id);
    // Effect value at the current level L: id 0 gives L + 4 (starting crowd), id 1 gives
    // 2.5 + 0.5 x (L - 1), id 2 gives 5 x L + 45, any other id 0.
    static float UpgradeLevel(std::int32_t id);

    static float GetUnlockProgressBar();
    static void SetUnlockProgressBar(float num);

    // Offline income in coins per hour: a flat 207, the same at every level and upgrade level.
    static std::int64_t GetOfflineMoneyPerHour();
    // Income curve by level, in single precision: 12 x level below level 5, times 2.8^(level - 5)
    // from level 5 on, truncated toward zero (12, 48, 60, 201 for levels 1, 4, 5, 6). Stops at the
    // 64-bit limits for levels whose income no integer holds.
    static std::int64_t GetOneMoney(std::int32_t level);
};

} // namespace game
