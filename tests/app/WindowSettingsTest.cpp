/*
 * Checks how window settings are parsed, saved to a folder and loaded back from the window.json in
 * it. Parse is tried on text alone, while the other tests work on real files in a ScratchFolder of
 * their own, so no test depends on another. Failures are compared by their exact text, so
 * rewording a message in WindowSettings means changing the rows here too.
 */
#include "app/WindowSettings.h"

#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/ScratchFolder.h"

namespace {

using app::WindowSettings;

// A file that cannot be opened gives an empty string rather than an error, so compare the result
// with text that is not empty.
std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, closed at the end of the statement, so the text can be read back on
// the next line. Old contents are replaced.
void Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

TEST(WindowSettingsTest, ParseReadsGoodFilesAndRefusesBadOnes) {
    struct Row {
        const char* text;
        std::optional<WindowSettings> settings;
        const char* error;
    };
    const Row rows[] = {
        {R"({"fullscreen": true, "width": 800, "height": 600})", WindowSettings{true, 800, 600}, ""},
        // A later version's fields are left alone.
        {R"({"fullscreen": false, "width": 1, "height": 16384, "display": 2})",
         WindowSettings{false, 1, 16384}, ""},
        {"", std::nullopt, "is not JSON"},
        {R"({"fullscreen": true, "width": 800,)", std::nullopt, "is not JSON"},
        {"[true, 800, 600]", std::nullopt, "is not a JSON object"},
        {R"({"width": 800, "height": 600})", std::nullopt, "/fullscreen: expected true or false"},
        {R"({"fullscreen": 1, "width": 800, "height": 600})", std::nullopt,
         "/fullscreen: expected true or false"},
        {R"({"fullscreen": false, "height": 600})", std::nullopt,
         "/width: expected a whole number of pixels from 1 to 16384"},
        {R"({"fullscreen": false, "width": 800.5, "height": 600})", std::nullopt,
         "/width: expected a whole number of pixels from 1 to 16384"},
        {R"({"fullscreen": false, "width": 800, "height": 0})", std::nullopt,
         "/height: expected a whole number of pixels from 1 to 16384"},
        {R"({"fullscreen": false, "width": 800, "height": 99999999999})", std::nullopt,
         "/height: expected a whole number of pixels from 1 to 16384"},
        {R"({"fullscreen": false, "width": "800", "height": 600})", std::nullopt,
         "/width: expected a whole number of pixels from 1 to 16384"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Declared inside the loop so that one row's message cannot pass for the next one's.
        std::string error;
        std::optional<WindowSettings> settings = WindowSettings::Parse(row.text, error);
        EXPECT_EQ(settings, row.settings);
        EXPECT_EQ(error, row.error);
    }
}

TEST(WindowSettingsTest, WhatIsSavedLoadsAgainAndReplacesTheOldFileWhole) {
    ScratchFolder dir;
    std::string error;
    // The extra parentheses keep the commas inside the braces from splitting the macro's argument.
    ASSERT_TRUE((WindowSettings{true, 700, 900}.Save(dir.path(), error))) << error;
    ASSERT_TRUE((WindowSettings{false, 432, 768}.Save(dir.path(), error))) << error;
    // Starts with text in it, so the check for an empty note below proves that Load clears it.
    std::string note = "unset";
    EXPECT_EQ(WindowSettings::Load(dir.path(), note), (WindowSettings{false, 432, 768}));
    EXPECT_EQ(note, "");
    // No temporary file is left beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST(WindowSettingsTest, AMissingBadOrLinkedFileGivesTheDefaultsWithOneLine) {
    ScratchFolder dir;
    const std::filesystem::path file = dir.path() / "window.json";
    const std::filesystem::path elsewhere = dir.path() / "elsewhere.json";
    const std::string fallback = ": the window opens as it does by default";
    struct Row {
        const char* name;
        // Puts the row's case in place at `file`. The lambdas hold the paths by reference, so the
        // paths must be declared before the rows.
        std::function<void()> make;
        std::string note;
    };
    const Row rows[] = {
        {"missing", [] {}, file.string() + ": none yet" + fallback},
        {"not JSON", [&] { Write(file, "{fullscreen"); }, file.string() + ": is not JSON" + fallback},
        {"a bad size", [&] { Write(file, R"({"fullscreen": true, "width": -3, "height": 600})"); },
         file.string() + ": /width: expected a whole number of pixels from 1 to 16384" + fallback},
        {"a folder", [&] { std::filesystem::create_directory(file); },
         file.string() + ": is not a regular file" + fallback},
        {"a link to good settings",
         [&] {
             // These settings are good in themselves, so the expected note can only come from the
             // link.
             Write(elsewhere, R"({"fullscreen": true, "width": 800, "height": 600})");
             std::filesystem::create_symlink(elsewhere, file);
         },
         file.string() + ": is a link, which is never followed" + fallback},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Must come before make(): creating a folder or link fails where the previous row left
        // something. It removes a link itself, not its target, and finding nothing is no error.
        std::filesystem::remove_all(file);
        row.make();
        std::string note;
        EXPECT_EQ(WindowSettings::Load(dir.path(), note), WindowSettings{});
        EXPECT_EQ(note, row.note);
    }
}

TEST(WindowSettingsTest, SavingOverALinkReplacesTheLinkNotWhatItPointsTo) {
    ScratchFolder dir;
    const std::filesystem::path target = dir.path() / "precious.txt";
    Write(target, "keep me\n");
    std::filesystem::create_symlink(target, dir.path() / "window.json");
    std::string error;
    ASSERT_TRUE((WindowSettings{true, 800, 600}.Save(dir.path(), error))) << error;
    EXPECT_EQ(Read(target), "keep me\n");
    // is_symlink looks at the path itself without following it. Load refuses links, so the load
    // below also needs a regular file here.
    EXPECT_FALSE(std::filesystem::is_symlink(dir.path() / "window.json"));
    std::string note;
    EXPECT_EQ(WindowSettings::Load(dir.path(), note), (WindowSettings{true, 800, 600}));
}

TEST(WindowSettingsTest, AFolderThatCannotBeWrittenIsAnErrorNamingTheFile) {
    ScratchFolder dir;
    std::string error;
    // The subfolder is never created, so this also shows that Save does not make it.
    EXPECT_FALSE((WindowSettings{}.Save(dir.path() / "missing", error)));
    // rfind from position 0 can match only at the start, so this is a prefix test; the reason
    // after the colon is left open.
    EXPECT_EQ(error.rfind((dir.path() / "missing" / "window.json").string() + ": ", 0), 0u) << error;
}

} // namespace
