/*
 * Checks how texts are found for a device's language and how that language is read from the
 * environment. The fixture writes small JSON tables to a scratch folder, loads them through
 * Resources and captures the log, so a test can count complaints as well as compare texts. The
 * shipped tables are read straight from the source tree and each is held against the English one.
 * The last test changes the process environment and puts it back when done.
 */
#include "engine/ui/TextTable.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Service.h"
#include "engine/data/Resources.h"
#include "engine/device/DeviceInfo.h"
#include "engine/log/Log.h"
#include "tests/ScratchFolder.h"

namespace {

using engine::TextTable;

// An assets folder with an English, a Russian, a Brazilian Portuguese and a broken table.
class TextTableTest : public ::testing::Test {
protected:
    TextTableTest() {
        // An ofstream does not create folders, so without this the writes below would leave no
        // files.
        std::filesystem::create_directories(folder.path() / "Text");
        Write("en", R"({"play": "Tap to play", "level": "Level {level}", "only.en": "English",
                        "crowd.one": "+{count} member", "crowd.other": "+{count} members"})");
        // Has no "only.en", and its plural forms are one, few and many with no "other".
        Write("ru", R"({"play": "Играть", "level": "Уровень {level}", "crowd.one": "+{count} участник",
                        "crowd.few": "+{count} участника", "crowd.many": "+{count} участников"})");
        Write("pt_BR", R"({"play": "Jogar"})");
        // Valid JSON whose value is not a string, while the next table is cut off in mid-object;
        // either one makes the load fall back to English with one log line.
        Write("xx", R"({"play": 3})");
        Write("yy", R"({"play": )");
        log.AddSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    void Write(const std::string& code, const std::string& json) {
        // The stream is a temporary, so the file is flushed and closed by the end of the
        // statement, before anything loads it.
        std::ofstream(folder.path() / "Text" / (code + ".json")) << json;
    }

    // resources takes the folder's path and logScope a reference to log, so each has to be
    // declared after what it uses.
    ScratchFolder folder;
    engine::Resources resources{folder.path()};
    engine::Log log;
    std::vector<std::string> lines;
    engine::Service<engine::Log>::Scoped logScope{log};
};

// The device's language picks its table, then the language without its region; a language with
// no table is English without a word, a table that cannot be read is English with one line, and
// a language that is no language code never becomes a path.
TEST_F(TextTableTest, PicksTheTableOfTheDevicesLanguage) {
    // "ru_UA.UTF-8@x" has no table of its own and ends at "ru". "pt_PT" shortens to "pt", which
    // has no table either, and goes to English instead of borrowing "pt_BR".
    struct Case {
        const char* device;
        const char* language;
        const char* play;
        std::size_t logLines;
    } cases[] = {
        {"ru_RU", "ru", "Играть", 0},           {"ru", "ru", "Играть", 0},
        {"ru_UA.UTF-8@x", "ru", "Играть", 0},   {"pt_BR", "pt_BR", "Jogar", 0},
        {"pt_PT", "en", "Tap to play", 0},      {"de_DE", "en", "Tap to play", 0},
        {"en_US", "en", "Tap to play", 0},      {"", "en", "Tap to play", 0},
        {"xx_XX", "en", "Tap to play", 1},      {"yy", "en", "Tap to play", 1},
        {"../Text/ru", "en", "Tap to play", 0}, {"ru/../../x", "en", "Tap to play", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        lines.clear();
        TextTable table = TextTable::Load(resources, c.device);
        EXPECT_EQ(table.language(), c.language);
        EXPECT_EQ(table.Get("play"), c.play);
        // English has "play", so the lookup itself logs nothing and the count belongs to the load.
        EXPECT_EQ(lines.size(), c.logLines);
    }
}

// A key the language lacks is English; a key no table has shows itself, said once.
TEST_F(TextTableTest, FallsBackToEnglishThenToTheKey) {
    TextTable table = TextTable::Load(resources, "ru_RU");
    EXPECT_EQ(table.Get("only.en"), "English");
    // Has counts the English fallback too, not just the Russian table.
    EXPECT_TRUE(table.Has("only.en"));
    EXPECT_FALSE(table.Has("nowhere"));
    EXPECT_EQ(table.Get("nowhere"), "nowhere");
    EXPECT_EQ(table.Get("nowhere"), "nowhere");
    EXPECT_EQ(lines, std::vector<std::string>{"TextTable: no text for \"nowhere\""});

    std::filesystem::remove(folder.path() / "Text" / "en.json");
    // A new Resources is made after the removal, so nothing the first one may hold plays a part.
    // The missing English table costs one log line, yet the Russian text is still found.
    engine::Resources bare{folder.path()};
    lines.clear();
    TextTable russianOnly = TextTable::Load(bare, "ru_RU");
    EXPECT_EQ(russianOnly.Get("play"), "Играть");
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(TextTableTest, FillsPlaceholdersAndPicksPluralForms) {
    TextTable russian = TextTable::Load(resources, "ru_RU");
    TextTable english = TextTable::Load(resources, "en_GB");
    EXPECT_EQ(russian.Format("level", {{"level", "3"}}), "Уровень 3");
    // Filling is a single pass: {b} becomes the text "{a}", which is not filled again. An unknown
    // name and an unclosed brace stay as they are.
    EXPECT_EQ(TextTable::Fill("{a}{b} {a} {missing} {", {{"a", "1"}, {"b", "{a}"}}), "1{a} 1 {missing} {");
    struct Case {
        // In Russian the last digits decide: 21 takes "one" like 1, and 22 takes "few" like 2, but
        // 11, 12 and 111 take "many". The sign is ignored, so -1 counts as 1.
        std::int64_t count;
        const char* russian;
        const char* english;
    } cases[] = {
        {0, "+0 участников", "+0 members"},    {1, "+1 участник", "+1 member"},
        {2, "+2 участника", "+2 members"},     {4, "+4 участника", "+4 members"},
        {5, "+5 участников", "+5 members"},    {11, "+11 участников", "+11 members"},
        {12, "+12 участников", "+12 members"}, {21, "+21 участник", "+21 members"},
        {22, "+22 участника", "+22 members"},  {111, "+111 участников", "+111 members"},
        {-1, "+-1 участник", "+-1 member"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(russian.FormatCount("crowd", c.count), c.russian);
        EXPECT_EQ(english.FormatCount("crowd", c.count), c.english);
    }
    // Greek counts as English does; a language without a form of its own takes "other".
    EXPECT_EQ(TextTable::PluralForm("el_GR", 1), "one");
    EXPECT_EQ(TextTable::PluralForm("el_GR", 2), "other");
    EXPECT_EQ(TextTable::PluralForm("zh_CN", 1), "other");
}

// The shipped tables: every language has exactly the English keys, with the plural forms its
// language needs, and the same placeholders in each text.
TEST(ShippedTextTablesTest, EveryLanguageHasEveryKeyWithItsPlaceholders) {
    const std::filesystem::path dir = std::filesystem::path(SHAMBLE_SOURCE_DIR) / "assets" / "Text";
    // A missing or malformed file makes parse throw, which fails the test.
    auto read = [&](const std::string& code) {
        std::ifstream in(dir / (code + ".json"));
        return nlohmann::json::parse(in);
    };
    // Names are sorted because a translation may order them differently. Repeats are kept, so a
    // placeholder used twice in English must appear twice in the translation.
    auto placeholders = [](const std::string& text) {
        std::vector<std::string> names;
        for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
            // The length takes in both braces: in "Level {level}" they stand at 6 and 12, which
            // gives 7 characters, "{level}".
            names.push_back(text.substr(open, text.find('}', open) - open + 1));
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const nlohmann::json english = read("en");
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string code = entry.path().stem().string();
        if (code == "en") {
            continue;
        }
        SCOPED_TRACE(code);
        const nlohmann::json table = read(code);
        for (const auto& [key, text] : english.items()) {
            // "crowd.one" gives "crowd"; a key without a dot stays whole, because substr then runs
            // to the end.
            std::string base = key.substr(0, key.rfind('.'));
            bool plural = key.ends_with(".one") || key.ends_with(".other");
            if (plural) {
                // Each form the language uses for 1, 2, 5 and 21.
                for (std::int64_t n : {1, 2, 5, 21}) {
                    // For Russian the four numbers ask for one, few, many and one again, so
                    // "crowd.few" is required although English has no such key.
                    std::string form = base + "." + std::string(TextTable::PluralForm(code, n));
                    EXPECT_TRUE(table.contains(form)) << form;
                }
                continue;
            }
            // Has to stop the test here, since indexing a const json object with an absent key is
            // undefined.
            ASSERT_TRUE(table.contains(key)) << key;
            EXPECT_EQ(placeholders(table[key]), placeholders(text)) << key;
        }
        // The other direction: a key English lacks is accepted only as a plural form, as
        // "crowd.few" is through "crowd.other".
        for (const auto& [key, text] : table.items()) {
            std::string base = key.substr(0, key.rfind('.'));
            EXPECT_TRUE(english.contains(key) || english.contains(base + ".other"))
                << key << " is not English";
        }
    }
}

// The device's language from the environment: LC_ALL, then LC_MESSAGES, then LANG; "C" and an
// empty environment are English.
TEST(DeviceInfoTest, ReadsTheLanguageFromTheEnvironment) {
    // No row sets LC_NUMERIC; it is cleared with the rest so that the machine's own value cannot
    // affect the expected separator.
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LC_NUMERIC"};
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        // Copied because a later setenv may invalidate getenv's pointer. An unset variable is kept
        // apart from an empty one so that each can be restored as it was.
        saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    struct Case {
        // A null pointer means unset and "" means set but empty; the last row shows that empty
        // values are passed over in favour of LANG.
        const char* all;
        const char* messages;
        const char* lang;
        const char* language;
        char separator;
    } cases[] = {
        {nullptr, nullptr, "ru_RU.UTF-8", "ru_RU", ','},
        {nullptr, nullptr, "el_GR.UTF-8", "el_GR", ','},
        {nullptr, "el_GR.UTF-8", "ru_RU.UTF-8", "el_GR", ','},
        {"de_DE.UTF-8@euro", "el_GR.UTF-8", "ru_RU.UTF-8", "de_DE", ','},
        {nullptr, nullptr, "C", "en_US", '.'},
        {nullptr, nullptr, nullptr, "en_US", '.'},
        {"", "", "en_GB.UTF-8", "en_GB", '.'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang ? c.lang : "(none)"));
        // Clears what the previous row set, since a null entry leaves its variable untouched.
        for (const char* name : names) {
            unsetenv(name);
        }
        auto set = [](const char* name, const char* value) {
            if (value) {
                setenv(name, value, 1);
            }
        };
        set("LC_ALL", c.all);
        set("LC_MESSAGES", c.messages);
        set("LANG", c.lang);
        engine::DeviceInfo info = engine::DeviceInfo::FromEnvironment();
        EXPECT_EQ(info.language, c.language);
        EXPECT_EQ(info.decimalSeparator, c.separator);
    }
    // The environment belongs to the whole process, so later tests would see the changes. The
    // checks above are EXPECTs, which let a failing row still reach this loop.
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i]) {
            setenv(names[i], saved[i]->c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
}

} // namespace
