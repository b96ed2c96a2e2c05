/*
 * Adds a callback to the state report that finds the level's components in the scene and writes
 * their current values into the snapshot.
 */
#include "level/LevelState.h"

#include "engine/core/Scene.h"
#include "engine/trace/StateReport.h"
#include "level/MyCharacterController.h"
#include "level/MyPlayerControl.h"
#include "level/TitleCursorScript.h"
#include "level/ZombiesControl.h"

namespace game {

void AddLevelStateFields(engine::StateReport& report, const engine::Scene& scene) {
    // The callback keeps this pointer, so the scene must outlive its use by the report.
    const engine::Scene* target = &scene;
    report.AddContributor([target](engine::StateReport::Snapshot& state) {
        // The search is repeated at each snapshot, so components may come and go; a missing one
        // just leaves its keys out.
        if (auto* player = target->FindComponent<MyPlayerControl>()) {
            state["zombieCount"] = player->zombieCount;
            glm::vec3 p = player->transform().position();
            state["leader"] = {p.x, p.y, p.z};
        }
        if (auto* label = target->FindComponent<TitleCursorScript>()) {
            state["labelCount"] = label->zCount;
        }
        if (auto* crowd = target->FindComponent<ZombiesControl>()) {
            state["members"] = crowd->LiveMemberCount();
            state["climberCount"] = crowd->climberCount;
        }
        if (auto* character = target->FindComponent<MyCharacterController>()) {
            state["isClimbing"] = character->isClimbing;
        }
    });
}

} // namespace game
