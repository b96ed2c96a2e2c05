#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tools {

// Checks the game's assets for what play relies on but cannot check while it runs, by loading
// them through the game's own loader and component registry (a GameHost with a store in memory):
//
//   - every scene and template loads (the loader refuses an empty reference a component needs);
//   - the crowd has at least 100 formation points;
//   - there are spawn points for the starting crowd that upgrade 0 reaches in reasonable play:
//     `levelsPlayed` won levels whose coins all go to upgrade 0 (the win screen pays 60);
//   - the levels run from 1 to the highest map or map data without a gap (the game's own count);
//     each map has a building with at least one rung and landing spots, a finish trigger above
//     its roof, and doors that take at least 1 hit; every component type of every file is one
//     the game knows (a misspelt one is named with its file and JSON pointer);
//   - wherever the lead character stands on a map's walkable area or roof, the pointer ray from
//     the camera meets ground all over the view (the widest screen, the largest zoom), and every
//     formation point of a leader on the track has "Default" ground under it: otherwise a finger
//     there, or the members of those points, stop following.
//
// tools/validate_levels.cpp is the program a level designer runs; the tests run it on the
// shipped assets and on broken copies.
class LevelValidator {
public:
    struct Settings {
        std::filesystem::path assetsDir;
        // Won levels of reasonable play. [Limit: >= 0]
        int levelsPlayed = 300;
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
