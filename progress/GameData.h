#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// The three upgrades (their levels, prices and effect values), the win screen's unlock progress
// and the income formulas.
//
// Stateless like Constants: every operation reads the installed engine::Prefs when it is called
// and writes at once. Upgrade 0 ("Crowd") sets the size of the starting crowd, upgrade 1 ("Power")
// the strength of a member's hit on a door, upgrade 2 ("Income") the offline earnings rate; the
// last two follow their effect value relative to its value at level 1, so at level 1 both play
// exactly as they always did. No operation checks the id: any other id has its own key, starts at
// level 1 and has the effect value 0. Main thread only.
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
    // The same effect value at a given level, whatever is stored.
    static float UpgradeValueAt(std::int32_t id, std::int32_t level);
    // The effect value of upgrade `id` at `level` over its value at level 1 (1 at level 1; 1 for an
    // id whose value is 0).
    static double UpgradeScaleAt(std::int32_t id, std::int32_t level);

    // A member's hit on a door at the current level of upgrade 1, in thousandths of a point:
    // 1000 (one point) at level 1, times UpgradeScaleAt(1, level) above it (1200 at level 2).
    static std::int32_t GetDoorHitPower();

    static float GetUnlockProgressBar();
    static void SetUnlockProgressBar(float num);

    // Offline income in coins per hour: 207 at level 1 of upgrade 2, times UpgradeScaleAt(2, level)
    // above it, truncated to whole coins (227 at level 2, 248 at level 3); the same at every game
    // level.
    static std::int64_t GetOfflineMoneyPerHour();
    // Income curve by level, in single precision: 12 x level below level 5, times 2.8^(level - 5)
    // from level 5 on, truncated toward zero (12, 48, 60, 201 for levels 1, 4, 5, 6). Stops at the
    // 64-bit limits for levels whose income no integer holds.
    static std::int64_t GetOneMoney(std::int32_t level);
};

} // namespace game
