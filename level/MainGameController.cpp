#include "level/MainGameController.h"

#include <cmath>

#include "analytics/PublishSDKManager.h"
#include "level/MainGenerator.h"
#include "level/MyPlayerControl.h"
#include "level/TitleCursorScript.h"
#include "level/ZombiesControl.h"
#include "progress/Constants.h"
#include "progress/GameData.h"

namespace game {
namespace {
// How far each later round of reused spawn points stands from the first, world units.
constexpr float kReuseSpacing = 0.6f;
} // namespace

void MainGameController::Describe(engine::FieldTable& table) {
    table.Ref("mainGenerator", &MainGameController::mainGenerator);
    table.Ref("titleCursorScript", &MainGameController::titleCursorScript);
    table.Ref("myPlayerControl", &MainGameController::myPlayerControl);
    table.Ref("zombiePoints", &MainGameController::zombiePoints);
    table.Ref("zombieParent", &MainGameController::zombieParent);
    table.Ref("zombiesControl", &MainGameController::zombiesControl);
    table.Int("zCount", &MainGameController::zCount).Optional();
}

void MainGameController::OnStart() {
    std::int32_t level = Constants::GetGameLevel();
    mainGenerator->GenerateMap(level);
    InitZombie();
    PublishSDKManager::Log_level_started(level);
}

void MainGameController::InitZombie() {
    auto first = static_cast<std::int32_t>(zombieParent->transform().childCount());
    std::int32_t target = GameData::GetUpgradeLevel(0);
    const engine::Transform& points = zombiePoints->transform();
    auto pointCount = static_cast<std::int32_t>(points.childCount());
    const std::int32_t made = target > first ? myPlayerControl->MemberRoom(target - first) : 0;
    for (std::int32_t i = first; i < first + made; ++i) {
        glm::vec3 position = points.position();
        if (pointCount > 0) {
            position = points.GetChild(static_cast<std::size_t>(i % pointCount))->position();
            // A later round of the same points stands aside, on a spiral, so that two members
            // never start inside each other.
            if (std::int32_t round = i / pointCount; round > 0) {
                float angle = static_cast<float>(round) * 2.39996f;
                float radius = kReuseSpacing * std::sqrt(static_cast<float>(round));
                position += glm::vec3(std::cos(angle) * radius, 0.0f, std::sin(angle) * radius);
            }
        }
        myPlayerControl->AddNewPeople(position, glm::quat(1, 0, 0, 0));
    }
    // Beyond a full crowd the rest of the upgrade counts without members.
    if (target > first && made < target - first) {
        myPlayerControl->AddPeopleBeyondFullCrowd(target - first - made);
    }
}

void MainGameController::RefreshCountText() {
    titleCursorScript->ChangeCountText(zCount, false);
}

} // namespace game
