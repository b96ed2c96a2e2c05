#pragma once

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace engine {

class Resources;

// The interface's texts in the player's language. Each language has a table, the resource
// "Text/<code>" (assets/Text/ru.json): one JSON object from a key ("home.play") to its text.
// English ("Text/en") holds every key and stands in for a language without a table and for a
// key a table lacks. Texts with numbers in them are patterns with named placeholders ("Level
// {level}"), filled by Format; a count that changes the words has one entry per plural form of
// the language ("home.effect.crowd.one", ".few", ".many", ".other"), picked by FormatCount.
//
// The program installs one (Service<TextTable>) for the device's language; the static Text and
// Format read it, and without one give the key itself.
class TextTable {
public:
    using Args = std::initializer_list<std::pair<std::string_view, std::string>>;

    TextTable() = default;
    // English and the table of `deviceLanguage` ("ru_RU" reads "Text/ru_RU", else "Text/ru").
    // No table for the language is no fault: the texts are English. A table that is not a JSON
    // object of strings (or a missing English one) is left out with one log line.
    static TextTable Load(Resources& resources, std::string_view deviceLanguage);

    // The language whose table was found ("ru"), "en" without one.
    const std::string& language() const { return language_; }
    bool Has(std::string_view key) const;
    // The text of `key`: the language's, else English, else the key itself.
    std::string Get(std::string_view key) const;
    // The text of `key` with each "{name}" replaced by its value.
    std::string Format(std::string_view key, Args args) const;
    // The plural form of `key` for `count` in the language, with "{count}" and `args` filled.
    std::string FormatCount(std::string_view key, std::int64_t count, Args args = {}) const;

    // The plural form a count takes in a language ("one", "few", "many" or "other").
    static std::string_view PluralForm(std::string_view language, std::int64_t count);
    // "{name}" replaced by its value; a placeholder without one stays as it is.
    static std::string Fill(std::string_view pattern, Args args);

    // Through the installed table.
    static std::string Text(std::string_view key);
    static std::string Formatted(std::string_view key, Args args);
    static std::string Counted(std::string_view key, std::int64_t count, Args args = {});

private:
    const std::string* Find(const nlohmann::json& table, std::string_view key) const;
    std::string Pattern(std::string_view key) const;

    nlohmann::json english_ = nlohmann::json::object();
    nlohmann::json chosen_ = nlohmann::json::object();
    std::string language_ = "en";
    mutable std::set<std::string, std::less<>> reported_;
};

} // namespace engine
