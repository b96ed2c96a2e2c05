/*
 * Derives the user's language and decimal separator from the locale variables of the environment.
 * The first variable with a value is cut down to language and region; for the number format it is
 * cut again to the bare language code and looked up in a fixed list.
 */
#include "engine/device/DeviceInfo.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace engine {
namespace {

std::string FirstSet(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset, so the next name is tried.
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

// "de_DE.UTF-8@euro" -> "de_DE"; "C" and "POSIX" -> "en_US".
std::string LanguageOf(std::string locale) {
    auto cut = locale.find_first_of(".@");
    if (cut != std::string::npos) {
        locale.resize(cut);
    }
    // Tested after the cut, so "C.UTF-8" counts as "C".
    if (locale.empty() || locale == "C" || locale == "POSIX") {
        return "en_US";
    }
    return locale;
}

// Languages whose cultures write a decimal comma.
constexpr std::array<std::string_view, 24> kDecimalCommaLanguages = {
    "de", "fr", "es", "it", "pt", "ru", "nl", "pl", "tr", "sv", "da", "fi",
    "nb", "nn", "cs", "sk", "hu", "ro", "bg", "uk", "el", "id", "vi", "hr"};

} // namespace

DeviceInfo DeviceInfo::FromEnvironment() {
    DeviceInfo info;
    info.language = LanguageOf(FirstSet({"LC_ALL", "LC_MESSAGES", "LANG"}));
    std::string numeric = LanguageOf(FirstSet({"LC_ALL", "LC_NUMERIC", "LANG"}));
    // Without an underscore find gives npos and substr keeps the whole text, so "de_DE" and "de"
    // both give "de".
    std::string_view code = std::string_view(numeric).substr(0, numeric.find('_'));
    for (std::string_view comma : kDecimalCommaLanguages) {
        if (code == comma) {
            info.decimalSeparator = ',';
        }
    }
    return info;
}

} // namespace engine
