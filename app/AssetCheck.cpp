/*
 * Finds how many levels the asset folders hold and loads what a run needs, letting the first
 * LoadError end the work. CountLevels takes the highest number found in either level folder, then
 * walks up from 1 to prove that both files of each level exist. Run takes a level count and checks
 * the documents against one throwaway scene, in the order scene, levels, screens, gate template.
 */
#include "app/AssetCheck.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string>

#include "engine/core/Scene.h"
#include "engine/data/LoadError.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "level/MapData.h"
#include "level/MapRules.h"
#include "ui/framework/UIType.h"

namespace app {
namespace {

// The folders and file names of a level's two files: "Map/Map_N" and "Mapdata/MapData_N".
struct LevelFile {
    const char* folder;
    const char* prefix;
};
constexpr LevelFile kLevelFiles[] = {{"Map", "Map_"}, {"Mapdata", "MapData_"}};

std::string LevelResource(const LevelFile& kind, std::int32_t level) {
    return std::string(kind.folder) + "/" + kind.prefix + std::to_string(level);
}

// The highest N of the folder's PREFIX_N.json files; 0 when there is none.
std::int32_t HighestLevel(const std::filesystem::path& folder, std::string_view prefix) {
    std::int32_t highest = 0;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty range, so the result
    // stays 0 instead of an exception.
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() != ".json" || !stem.starts_with(prefix)) {
            continue;
        }
        std::int32_t level = 0;
        const char* digits = stem.data() + prefix.size();
        auto [end, ec] = std::from_chars(digits, stem.data() + stem.size(), level);
        // The digits must run to the end of the stem: Map_12 gives 12, while Map_3b, Map_ and
        // Map_0 are passed over, as is a number too large for 32 bits.
        if (ec == std::errc() && end == stem.data() + stem.size() && level >= 1) {
            highest = std::max(highest, level);
        }
    }
    return highest;
}

} // namespace

std::int32_t AssetCheck::CountLevels(const engine::Resources& resources) {
    std::int32_t count = 0;
    std::string highestFile;
    for (const LevelFile& kind : kLevelFiles) {
        std::int32_t highest = HighestLevel(resources.root() / kind.folder, kind.prefix);
        // Strictly greater, so on a tie the message names the map file, which comes first in
        // kLevelFiles.
        if (highest > count) {
            count = highest;
            highestFile = LevelResource(kind, highest) + ".json";
        }
    }
    for (std::int32_t level = 1; level <= count; ++level) {
        for (const LevelFile& kind : kLevelFiles) {
            try {
                // Called for its throw alone. With maps 1 to 5 and map data 1 to 6, count is 6 and
                // the search for Map/Map_6 ends here.
                resources.Locate(LevelResource(kind, level), ".json");
            } catch (const engine::LoadError& missing) {
                throw engine::LoadError(std::string(missing.what()) + ": the levels run from 1 to " +
                                        std::to_string(count) + " (" + highestFile +
                                        " is there), each with a map and its map data");
            }
        }
    }
    return count;
}

void AssetCheck::Run(engine::Resources& resources, const engine::SceneLoader& loader,
                     const engine::ComponentRegistry& registry, std::string_view sceneName,
                     std::int32_t levelCount) {
    // A scene of its own, never run: what is built for the check is abandoned with it.
    engine::Scene scratch;
    scratch.SetRegistry(&registry);
    const std::string scenePath = "Scene/" + std::string(sceneName);
    loader.Check(scratch, resources.LoadJson(scenePath), scenePath + ".json", true);
    if (sceneName != "MyGame") {
        return;
    }
    // Level 1 at least: assets without a map name the first one missing.
    for (std::int32_t level = 1; level <= std::max<std::int32_t>(levelCount, 1); ++level) {
        const std::string map = "Map/Map_" + std::to_string(level);
        const nlohmann::json& document = resources.LoadJson(map);
        // The rules are tested on the parsed document before it is built, so a broken rule is
        // reported ahead of a build fault.
        game::MapRules::Require(document, map + ".json");
        loader.Check(scratch, document, map + ".json", false);
        // Only whether it loads matters here, so the result is dropped.
        game::MapData::Load("Mapdata/MapData_" + std::to_string(level));
    }
    // The screens are listed by hand, so a new one is checked only once it is added here.
    for (const game::UIType* screen : {&game::UIType::GameView, &game::UIType::WinView,
                                       &game::UIType::LoseView, &game::UIType::OfflineMoneyView}) {
        loader.Check(scratch, resources.LoadJson(screen->Path()), screen->Path() + ".json", false);
    }
    loader.Check(scratch, resources.LoadJson("Prefab/CircleZone"), "Prefab/CircleZone.json", false);
}

} // namespace app
