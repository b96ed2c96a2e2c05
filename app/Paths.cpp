#include "app/Paths.h"

#include <cstdlib>
#include <system_error>

namespace app {

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return std::filesystem::path(xdg) / "shamble";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "shamble";
    }
    return std::filesystem::path("shamble-data");
}

std::filesystem::path InstalledAssetsFromProgram() {
    return SHAMBLE_ASSETS_FROM_PROGRAM;
}

std::optional<std::filesystem::path> AssetsDirFor(const std::filesystem::path& program) {
    std::error_code error;
    std::filesystem::path dir = program.parent_path();
    // The installed place comes first: an installed program never sits in a build tree, and a
    // stray assets folder next to PREFIX/games must not hide the installed one.
    for (const std::filesystem::path& candidate :
         {dir / InstalledAssetsFromProgram(), dir / "assets", dir / ".." / "assets"}) {
        if (std::filesystem::is_directory(candidate / "Scene", error)) {
            return std::filesystem::weakly_canonical(candidate, error);
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> DefaultAssetsDir(const char* argv0) {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error && argv0 != nullptr) {
        program = std::filesystem::absolute(argv0, error);
    }
    return AssetsDirFor(program);
}

} // namespace app
