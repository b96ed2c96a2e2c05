#include "progress/GameData.h"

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

std::string UpgradeLevelKey(std::int32_t id) {
    std::string key(GameData::PREF_UpgradeLevel);
    key.replace(key.find("{0}"), 3, std::to_string(id));
    return key;
}

} // namespace

std::int32_t GameData::GetUpgradeLevel(std::int32_t id) {
    return Store().GetInt(UpgradeLevelKey(id), 1);
}

void GameData::AddUpgradeLevel(std::int32_t id) {
    Store().SetInt(UpgradeLevelKey(id), SaturatingAdd(GetUpgradeLevel(id), 1));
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
    const float level = static_cast<float>(GetUpgradeLevel(id));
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

std::int64_t GameData::GetOfflineMoneyPerHour() {
    return 207;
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
