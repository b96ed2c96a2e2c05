#include "app/Paths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Folder layouts in a scratch folder, and the assets folder each gives the program.
class AssetsDirForTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("shamble-paths-" + std::to_string(::getpid()));
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
};

struct LayoutRow {
    const char* name;
    std::vector<fs::path> folders; // made below the root
    fs::path program;              // below the root
    fs::path expected;             // below the root; empty: no assets folder found
};

TEST_F(AssetsDirForTest, FindsTheInstalledAssetsThenTheBuildTreesOnes) {
    // The installed place is relative, so a prefix can be moved or chosen at install time.
    const fs::path installed = app::InstalledAssetsFromProgram();
    ASSERT_TRUE(installed.is_relative()) << installed;
    const fs::path installedAssets = (fs::path("usr/games") / installed).lexically_normal();

    const LayoutRow rows[] = {
        {"installed game", {installedAssets / "Scene", "usr/games"}, "usr/games/shamble", installedAssets},
        {"installed game, stray assets beside it",
         {installedAssets / "Scene", "usr/games/assets/Scene"},
         "usr/games/shamble",
         installedAssets},
        {"build tree", {"src/assets/Scene", "src/build"}, "src/build/shamble", "src/assets"},
        {"assets beside the program", {"game/assets/Scene"}, "game/shamble", "game/assets"},
        {"an assets folder without scenes is not one",
         {"src/assets/Map", "src/build"},
         "src/build/shamble",
         ""},
        {"nothing installed", {"usr/games"}, "usr/games/shamble", ""},
    };
    for (const LayoutRow& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(root_);
        for (const fs::path& folder : row.folders) {
            fs::create_directories(root_ / folder);
        }
        std::optional<fs::path> found = app::AssetsDirFor(root_ / row.program);
        if (row.expected.empty()) {
            EXPECT_FALSE(found) << *found;
        } else {
            ASSERT_TRUE(found);
            EXPECT_EQ(*found, fs::canonical(root_ / row.expected));
        }
    }
}

} // namespace
