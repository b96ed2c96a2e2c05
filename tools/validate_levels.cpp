// The level validator: loads the game's assets through the game's own loader and checks what
// play relies on (tools/LevelValidator.h lists it). Prints one line per problem and exits 1 when
// there is any, else prints what it checked and exits 0; 2 for a bad command line.
//
//     build/validate_levels [--assets DIR] [--levels-played N]
#include <charconv>
#include <iostream>
#include <string>
#include <string_view>

#include "app/Paths.h"
#include "tools/LevelValidator.h"

int main(int argc, char** argv) {
    tools::LevelValidator::Settings settings;
    bool haveAssets = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if ((arg == "--assets" || arg == "--levels-played") && i + 1 < argc) {
            std::string_view value = argv[++i];
            if (arg == "--assets") {
                settings.assetsDir = std::string(value);
                haveAssets = true;
                continue;
            }
            auto [end, ec] =
                std::from_chars(value.data(), value.data() + value.size(), settings.levelsPlayed);
            if (ec == std::errc() && end == value.data() + value.size() && settings.levelsPlayed >= 0) {
                continue;
            }
        }
        std::cerr
            << "usage: validate_levels [--assets DIR] [--levels-played N]\n"
               "  --assets DIR         the game's resources (default: the ones beside the game)\n"
               "  --levels-played N    won levels of reasonable play for the spawn points (default 300)\n";
        return 2;
    }
    if (!haveAssets) {
        auto found = app::DefaultAssetsDir(argv[0]);
        if (!found) {
            std::cerr << "validate_levels: no assets folder beside the program; give one with --assets DIR\n";
            return 2;
        }
        settings.assetsDir = *found;
    }

    tools::LevelValidator::Report report = tools::LevelValidator::Run(settings);
    for (const std::string& problem : report.problems) {
        std::cout << problem << '\n';
    }
    if (!report.problems.empty()) {
        std::cout << "validate_levels: " << report.problems.size() << " problem(s) in "
                  << settings.assetsDir.string() << '\n';
        return 1;
    }
    for (const std::string& note : report.notes) {
        std::cout << "validate_levels: " << note << '\n';
    }
    std::cout << "validate_levels: " << settings.assetsDir.string() << " is fine\n";
    return 0;
}
