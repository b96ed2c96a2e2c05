#pragma once

#include <filesystem>
#include <optional>

namespace app {

// Where the game keeps saved progress when --data-dir is not given: $XDG_DATA_HOME/shamble,
// else ~/.local/share/shamble, else ./shamble-data.
std::filesystem::path DefaultDataDir();

// The installed assets seen from the installed program's folder, as the build configured them
// ("../share/games/shamble" for PREFIX/games/shamble).
std::filesystem::path InstalledAssetsFromProgram();

// The assets folder for the program at `program` (its real path, links resolved): the first of
// PROGRAM_DIR/InstalledAssetsFromProgram() (an installed game), PROGRAM_DIR/assets and
// PROGRAM_DIR/../assets (the build tree) that holds a Scene folder, made canonical.
std::optional<std::filesystem::path> AssetsDirFor(const std::filesystem::path& program);

// AssetsDirFor the running program (/proc/self/exe, else argv0): what --assets defaults to.
std::optional<std::filesystem::path> DefaultAssetsDir(const char* argv0);

} // namespace app
