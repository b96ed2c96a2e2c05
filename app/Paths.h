#pragma once

#include <filesystem>
#include <optional>

namespace app {

// Where the game keeps saved progress when --data-dir is not given: $XDG_DATA_HOME/shamble,
// else ~/.local/share/shamble, else ./shamble-data.
std::filesystem::path DefaultDataDir();

// The assets folder beside the program when --assets is not given: the first of
// PROGRAM_DIR/assets, PROGRAM_DIR/../assets and PROGRAM_DIR/../share/shamble/assets that exists.
std::optional<std::filesystem::path> DefaultAssetsDir(const char* argv0);

} // namespace app
