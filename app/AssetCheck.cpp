/*
 * Loads and builds the needed assets in a throwaway scene, so that a fault surfaces as an
 * exception before play. The named scene comes first; the game scene then adds its levels, screens
 * and gate template. Nothing is returned: getting to the end means that no check threw.
 */
#include "app/AssetCheck.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "level/MapData.h"
#include "level/MapRules.h"
#include "progress/Constants.h"
#include "ui/framework/UIType.h"

namespace app {

void AssetCheck::Run(engine::Resources& resources, const engine::SceneLoader& loader,
                     const engine::ComponentRegistry& registry, std::string_view sceneName) {
    // A scene of its own, never run: what is built for the check is abandoned with it.
    engine::Scene scratch;
    // Set before the first check, so the loader has the component types at hand when it builds
    // objects in this scene.
    scratch.SetRegistry(&registry);
    const std::string scenePath = "Scene/" + std::string(sceneName);
    loader.Check(scratch, resources.LoadJson(scenePath), scenePath + ".json", true);
    if (sceneName != "MyGame") {
        return;
    }
    // Levels count from 1 and the last is included, so the first files are Map/Map_1 and
    // Mapdata/MapData_1.
    for (int level = 1; level <= game::Constants::kLevelCount; ++level) {
        const std::string map = "Map/Map_" + std::to_string(level);
        const nlohmann::json& document = resources.LoadJson(map);
        // The map's rules are checked before its objects are built, so a breach is reported first.
        game::MapRules::Require(document, map + ".json");
        loader.Check(scratch, document, map + ".json", false);
        // The result is dropped; the call is made for the errors that loading can raise.
        game::MapData::Load("Mapdata/MapData_" + std::to_string(level));
    }
    for (const game::UIType* screen : {&game::UIType::GameView, &game::UIType::WinView,
                                       &game::UIType::LoseView, &game::UIType::OfflineMoneyView}) {
        loader.Check(scratch, resources.LoadJson(screen->Path()), screen->Path() + ".json", false);
    }
    loader.Check(scratch, resources.LoadJson("Prefab/CircleZone"), "Prefab/CircleZone.json", false);
}

} // namespace app
