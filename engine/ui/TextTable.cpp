/*
 * Loads an English table and at most one other from JSON resources, then turns keys into finished
 * strings. Load checks both tables before storing them, so the later lookups can take each value
 * as a string. Format goes through Pattern and then Fill, while FormatCount first picks a plural
 * entry and falls back to Pattern only when no table has one. The lookups are const but still
 * write to reported_, which remembers the keys already logged as missing.
 */
#include "engine/ui/TextTable.h"

#include <cctype>
#include <vector>

#include "engine/core/Service.h"
#include "engine/data/LoadError.h"
#include "engine/data/Resources.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

// A language as a table's name may give it: letters, then an optional region ("pt_BR"). What
// the environment says is used as a resource path only in this form.
bool IsLanguageCode(std::string_view code) {
    // The minimum of two also refuses the empty string, which is what a device language such as
    // ".UTF-8" leaves after Load's cut.
    if (code.size() < 2 || code.size() > 16) {
        return false;
    }
    for (std::size_t i = 0; i < code.size(); ++i) {
        auto c = static_cast<unsigned char>(code[i]);
        bool letter = std::isalpha(c) != 0;
        // The first two characters must be letters; slashes and dots fail everywhere, so the code
        // cannot name another folder. "pt_BR" passes, "p_BR" fails at index 1.
        if (!(letter || (i > 1 && (c == '_' || std::isdigit(c) != 0)))) {
            return false;
        }
    }
    return true;
}

// Reads "Text/<code>" when it is there: true with `table` set, false (quietly) without it; a
// table that is not an object of strings is reported and left out.
bool ReadTable(Resources& resources, const std::string& code, nlohmann::json& table) {
    const std::string path = "Text/" + code;
    if (!resources.Exists(path, ".json")) {
        return false;
    }
    try {
        const nlohmann::json& document = resources.LoadJson(path);
        if (!document.is_object()) {
            LogLine(path + ".json: the text table is not a JSON object; its texts are English");
            return false;
        }
        for (const auto& [key, value] : document.items()) {
            // One bad value refuses the whole table, which is what lets Find expect a string
            // behind each key.
            if (!value.is_string()) {
                LogLine(path + ".json: \"" + key + "\" is not a string; the table's texts are English");
                return false;
            }
        }
        // Copied only after the whole check, so a refused table leaves the caller's object as it
        // was.
        table = document;
        return true;
    } catch (const LoadError& error) {
        LogLine(std::string(error.what()) + "; the table's texts are English");
        return false;
    }
}

} // namespace

TextTable TextTable::Load(Resources& resources, std::string_view deviceLanguage) {
    TextTable table;
    if (!ReadTable(resources, "en", table.english_)) {
        LogLine("Text/en.json: no English text table; texts show their keys");
    }
    // Drops an encoding or modifier: "ru_RU.UTF-8" becomes "ru_RU". With neither present, the npos
    // length keeps the whole string.
    std::string full(deviceLanguage.substr(0, deviceLanguage.find_first_of(".@")));
    std::vector<std::string> codes{full};
    if (auto cut = full.find('_'); cut != std::string::npos) {
        codes.push_back(full.substr(0, cut));
    }
    for (const std::string& code : codes) {
        if (!IsLanguageCode(code)) {
            continue;
        }
        // English is already loaded, so stopping here leaves chosen_ empty and language_ at "en".
        // "en_GB" still tries its own table first.
        if (code == "en") {
            break;
        }
        if (ReadTable(resources, code, table.chosen_)) {
            table.language_ = code;
            break;
        }
    }
    return table;
}

const std::string* TextTable::Find(const nlohmann::json& table, std::string_view key) const {
    auto it = table.find(key);
    if (it == table.end()) {
        return nullptr;
    }
    return it->get_ptr<const std::string*>();
}

bool TextTable::Has(std::string_view key) const {
    return Find(chosen_, key) != nullptr || Find(english_, key) != nullptr;
}

std::string TextTable::Pattern(std::string_view key) const {
    if (const std::string* text = Find(chosen_, key)) {
        return *text;
    }
    if (const std::string* text = Find(english_, key)) {
        return *text;
    }
    // A key of the code that no table has: said once, shown as the key.
    if (reported_.insert(std::string(key)).second) {
        LogLine("TextTable: no text for \"" + std::string(key) + "\"");
    }
    return std::string(key);
}

std::string TextTable::Get(std::string_view key) const {
    return Pattern(key);
}

std::string TextTable::Format(std::string_view key, Args args) const {
    return Fill(Pattern(key), args);
}

std::string TextTable::FormatCount(std::string_view key, std::int64_t count, Args args) const {
    std::string base(key);
    std::string pattern;
    auto form = [&](const nlohmann::json& table, std::string_view language) -> const std::string* {
        // Each table is asked with its own language's rule: for a count of 3, Russian looks for
        // ".few" but the English fallback looks for ".other".
        if (const std::string* text = Find(table, base + "." + std::string(PluralForm(language, count)))) {
            return text;
        }
        return Find(table, base + ".other");
    };
    if (const std::string* text = form(chosen_, language_)) {
        pattern = *text;
    } else if (const std::string* english = form(english_, "en")) {
        pattern = *english;
    } else {
        pattern = Pattern(base + ".other");
    }
    std::string number = std::to_string(count);
    std::string filled = Fill(pattern, args);
    // The count goes in last, so a "count" given in args takes precedence over the number.
    return Fill(filled, {{"count", number}});
}

std::string_view TextTable::PluralForm(std::string_view language, std::int64_t count) {
    std::string_view code = language.substr(0, language.find('_'));
    // Negating as unsigned keeps the lowest int64 value from overflowing; -1 counts as 1.
    std::uint64_t n = count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    if (code == "ru" || code == "uk" || code == "be") {
        std::uint64_t last = n % 10;
        std::uint64_t lastTwo = n % 100;
        // The last two digits set the teens apart: 21 gives "one" but 11 "many", 22 gives "few"
        // but 12 "many".
        if (last == 1 && lastTwo != 11) {
            return "one";
        }
        if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) {
            return "few";
        }
        return "many";
    }
    if (code == "zh" || code == "ja" || code == "ko") {
        return "other";
    }
    return n == 1 ? "one" : "other";
}

std::string TextTable::Fill(std::string_view pattern, Args args) {
    std::string out;
    out.reserve(pattern.size());
    std::size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] == '{') {
            std::size_t close = pattern.find('}', i + 1);
            if (close != std::string_view::npos) {
                std::string_view name = pattern.substr(i + 1, close - i - 1);
                const std::string* value = nullptr;
                // The loop runs to the end, so the last of several arguments with the same name
                // wins.
                for (const auto& [argument, text] : args) {
                    if (argument == name) {
                        value = &text;
                    }
                }
                if (value != nullptr) {
                    out += *value;
                    // Jumps past the closing brace, so an inserted value is not scanned again in
                    // this pass.
                    i = close + 1;
                    continue;
                }
            }
        }
        // An unmatched brace is copied alone and the scan moves one character, so in "{a {level}"
        // the inner placeholder is still found.
        out += pattern[i];
        ++i;
    }
    return out;
}

std::string TextTable::Text(std::string_view key) {
    if (const TextTable* table = Service<TextTable>::TryGet()) {
        return table->Get(key);
    }
    return std::string(key);
}

std::string TextTable::Formatted(std::string_view key, Args args) {
    if (const TextTable* table = Service<TextTable>::TryGet()) {
        return table->Format(key, args);
    }
    // Without a table the key itself serves as the pattern, so placeholders written in it are
    // filled.
    return Fill(key, args);
}

std::string TextTable::Counted(std::string_view key, std::int64_t count, Args args) {
    if (const TextTable* table = Service<TextTable>::TryGet()) {
        return table->FormatCount(key, count, args);
    }
    return std::string(key);
}

} // namespace engine
