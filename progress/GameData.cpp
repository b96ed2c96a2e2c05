#include "progress/GameData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Service.h"
#include "engine/prefs/Prefs.h"
#include "progress/Saturating.h"

namespace game {
namespace {

engine::Prefs& Store() {
    return engine::Service<engine::Prefs>::Get();
}

std::string MakeUpgradeLevelKey(std::int32_t id) {
    std::string key(GameData::PREF_UpgradeLevel);
    key.replace(key.find("{0}"), 3, std::to_string(id));
    return key;
}

// The key of upgrade `id`, in `spare` unless it is one of the three the game has, whose keys are
// made once: a member's every hit on a door reads one.
std::string_view UpgradeLevelKey(std::int32_t id, std::string& spare) {
    static const std::string kKeys[] = {MakeUpgradeLevelKey(0), MakeUpgradeLevelKey(1),
                                        MakeUpgradeLevelKey(2)};
    if (id >= 0 && id < 3) {
        return kKeys[id];
    }
    spare = MakeUpgradeLevelKey(id);
    return spare;
}

} // namespace

std::int32_t GameData::GetUpgradeLevel(std::int32_t id) {
    std::string spare;
    return Store().GetInt(UpgradeLevelKey(id, spare), 1);
}

void GameData::AddUpgradeLevel(std::int32_t id) {
    std::string spare;
    Store().SetInt(UpgradeLevelKey(id, spare), SaturatingAdd(GetUpgradeLevel(id), 1));
}

std::int32_t GameData::GetUpgradeMoney(std::int32_t id) {
    // In 64 bits, so that a level near the 32-bit limit gives the largest price, not a wrapped one.
    const std::int64_t price = 20 * std::int64_t{GetUpgradeLevel(id)} + 80;
    if (price > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (price < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(price);
}

float GameData::UpgradeLevel(std::int32_t id) {
    return UpgradeValueAt(id, GetUpgradeLevel(id));
}

float GameData::UpgradeValueAt(std::int32_t id, std::int32_t stored) {
    const float level = static_cast<float>(stored);
    switch (id) {
    case 0:
        return level + 4.0f;
    case 1:
        return 2.5f + 0.5f * (level - 1.0f);
    case 2:
        return 5.0f * level + 45.0f;
    default:
        return 0.0f;
    }
}

float GameData::GetUnlockProgressBar() {
    return Store().GetFloat(PREF_UNLOCK_PROGRESSBAR, 0.0f);
}

void GameData::SetUnlockProgressBar(float num) {
    Store().SetFloat(PREF_UNLOCK_PROGRESSBAR, num);
}

double GameData::UpgradeScaleAt(std::int32_t id, std::int32_t level) {
    const double first = UpgradeValueAt(id, 1);
    return first == 0.0 ? 1.0 : static_cast<double>(UpgradeValueAt(id, level)) / first;
}

std::int32_t GameData::GetDoorHitPower() {
    const double power = std::round(1000.0 * UpgradeScaleAt(1, GetUpgradeLevel(1)));
    // A level below 1 (only a hand-edited store has one) never heals a door.
    return static_cast<std::int32_t>(std::clamp(power, 1.0, 1e9));
}

std::int64_t GameData::GetOfflineMoneyPerHour() {
    constexpr std::int64_t kRateAtLevel1 = 207;
    // In whole numbers: 207 x (5 L + 45) / 50, so level 1 gives 207 exactly.
    const std::int64_t level = GetUpgradeLevel(2);
    const std::int64_t rate = kRateAtLevel1 * (5 * level + 45) / 50;
    return std::max<std::int64_t>(rate, 0);
}

std::int64_t GameData::GetOneMoney(std::int32_t level) {
    // The power is taken in double and rounded once to float, so the multiplier does not hang on
    // the accuracy of a float pow; 12 x level is exact before it becomes a float.
    const float multiplier =
        level < 5 ? 1.0f
                  : static_cast<float>(std::pow(static_cast<double>(2.8f), static_cast<double>(level - 5)));
    const float money = static_cast<float>(12 * std::int64_t{level}) * multiplier;
    return TruncateSaturating<std::int64_t>(money);
}

} // namespace game
