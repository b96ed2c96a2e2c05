#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tools {

// Checks the game's assets for what play relies on but cannot check while it runs, by loading
// them through the game's own loader and component registry (a GameHost with a store in memory):
//
//   - every scene and template loads, and no reference that a component needs is left empty;
//   - the crowd has at least 100 formation points;
//   - there are spawn points for the starting crowd that upgrade 0 reaches in reasonable play:
//     `levelsPlayed` won levels whose coins all go to upgrade 0 (the win screen pays 60);
//   - each level 1..5, and each further level with a map, has a map and map data; its map has
//     a building with at least one rung and landing spots, and a finish trigger above its roof.
//
// tools/validate_levels.cpp is the program a level designer runs; the tests run it on the
// shipped assets and on broken copies.
class LevelValidator {
public:
    struct Settings {
        std::filesystem::path assetsDir;
        // Won levels of reasonable play. [Limit: >= 0]
        int levelsPlayed = 300;
        // The level numbers that must have a map and map data (play runs 1 to 5).
        int firstLevel = 1;
        int lastLevel = 5;
    };

    struct Report {
        // One line per fault: the file, where in it and what is wrong.
        std::vector<std::string> problems;
        // What was checked, with the figures (spawn points, the reachable crowd).
        std::vector<std::string> notes;
    };

    static Report Run(const Settings& settings);
};

} // namespace tools
