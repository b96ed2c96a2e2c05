#pragma once

#include <string>

namespace engine {

// What the device says about its user: the language and the number format of its culture.
struct DeviceInfo {
    // Language and region as the locale names them: "zh_CN", "zh", "zh_TW", "en_US", "de_DE".
    std::string language = "en_US";
    // The decimal separator of the device's culture: '.' or ','.
    char decimalSeparator = '.';

    // Reads the locale of the environment (LC_ALL, then LC_MESSAGES, then LANG; "C" and
    // "POSIX" count as English) and picks the decimal separator of that language
    // (LC_ALL, then LC_NUMERIC, then LANG).
    static DeviceInfo FromEnvironment();
};

} // namespace engine
