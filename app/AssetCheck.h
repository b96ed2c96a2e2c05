#pragma once

#include <cstdint>
#include <string_view>

namespace engine {
class ComponentRegistry;
class Resources;
class SceneLoader;
} // namespace engine

namespace app {

// The assets a run needs, loaded and checked before anything of the player's is touched:
// GameHost runs it before it opens the store, so that a broken scene, map, map data or screen
// stops the program with that file's message while the saved progress stays as it was (an
// unreadable store is not moved aside, --level is not written).
//
// Every file is parsed and built with its fields and references, without running a moment (a
// fault that a component finds in its own first moments, such as a ground that makes no
// navigation mesh, still shows when the file is built for play).
//
// The levels are the maps the assets hold: CountLevels finds them once at start-up, and the
// level cycle runs over that count.
class AssetCheck {
public:
    // The number of levels: the highest N of a "Map/Map_N.json" or "Mapdata/MapData_N.json".
    // Levels run from 1 without a gap, each with its map and its map data: a missing one throws
    // the LoadError that names the missing file. 0 when the assets hold neither.
    static std::int32_t CountLevels(const engine::Resources& resources);

    // Throws the LoadError of the first file that does not load. For the game scene ("MyGame")
    // the files are the scene, the map and map data of each of the `levelCount` levels (at least
    // level 1's), the gate template and the screens the game opens; for any other scene, that
    // scene alone.
    static void Run(engine::Resources& resources, const engine::SceneLoader& loader,
                    const engine::ComponentRegistry& registry, std::string_view sceneName,
                    std::int32_t levelCount);
};

} // namespace app
