/*
 * Builds the settings in layers: defaults, then the JSON file, then the environment, each
 * overwriting the one before. ReadFile fills the settings in place and reports a fault as text
 * that Load appends to the file name in the log. A fault ends the load at once with a fresh,
 * disabled object, so the environment cannot turn analytics back on. Without a file, the defaults
 * and the environment are enough and analytics stays enabled.
 */
#include "analytics/AnalyticsSettings.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"

namespace game {
namespace {

// A variable that is set but empty still replaces the file's value; only an unset one leaves it
// alone.
void FromEnvironment(const char* name, std::string& value) {
    if (const char* set = std::getenv(name); set != nullptr) {
        value = set;
    }
}

// A key of the file as a log line may show it: cut, with anything but plain characters as '?'.
std::string Shown(std::string_view key) {
    constexpr std::size_t kMaxShown = 40;
    std::string out;
    for (char c : key.substr(0, kMaxShown)) {
        auto byte = static_cast<unsigned char>(c);
        out += byte < 0x20 || byte > 0x7e ? '?' : c;
    }
    return key.size() > kMaxShown ? out + "..." : out;
}

// Reads the file into `settings`; empty, or where and what is wrong ("/key: expected a string").
std::string ReadFile(const std::filesystem::path& file, AnalyticsSettings& settings) {
    // Tested first because opening a folder as a stream can succeed on some platforms and fail
    // only later, with a less clear message.
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        return " is a folder, not a file";
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return " cannot be read: " + std::string(std::strerror(errno));
    }
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return " cannot be read: " + std::string(std::strerror(errno));
    }
    const std::string content = text.str();
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(content);
    } catch (const nlohmann::json::parse_error& error) {
        // The parser's own message quotes what it read, which may be a secret key: only the place.
        std::size_t line = 1;
        std::size_t column = 1;
        for (std::size_t i = 0; i + 1 < error.byte && i < content.size(); ++i) {
            column = content[i] == '\n' ? 1 : column + 1;
            line += content[i] == '\n' ? 1 : 0;
        }
        return ":" + std::to_string(line) + ":" + std::to_string(column) + ": not valid JSON";
    } catch (const nlohmann::json::exception&) {
        return ": not valid JSON";
    }
    if (!document.is_object()) {
        return ": expected an object";
    }
    std::string problem;
    // The first fault wins: once `problem` is set, later keys are not looked at. A missing key
    // keeps its default, while a null value counts as a wrong kind.
    auto read = [&](const char* key, std::string& value) {
        if (auto it = document.find(key); it != document.end() && problem.empty()) {
            if (!it->is_string()) {
                problem = ": /" + std::string(key) + ": expected a string";
                return;
            }
            value = it->get<std::string>();
        }
    };
    read("appEventsAppId", settings.appEventsAppId);
    read("appEventsClientToken", settings.appEventsClientToken);
    read("progressionGameKey", settings.progressionGameKey);
    read("progressionSecretKey", settings.progressionSecretKey);
    // The range is tested in 64 bits before the value is narrowed to 32, so 3000000000 is refused
    // instead of being cut to another number.
    if (auto it = document.find("appEventsInitFrames"); it != document.end() && problem.empty()) {
        if (!it->is_number_integer() || it->get<std::int64_t>() > std::numeric_limits<std::int32_t>::max() ||
            it->get<std::int64_t>() < std::numeric_limits<std::int32_t>::min()) {
            return ": /appEventsInitFrames: expected an integer";
        }
        // Zero and negative counts are accepted and raised to 1, so -5 becomes 1.
        settings.appEventsInitFrames = std::max(1, it->get<std::int32_t>());
    }
    if (!problem.empty()) {
        return problem;
    }
    // Reached only when every known key was good. The log line names the key but not its value,
    // which could be a credential under a misspelt name.
    for (const auto& [key, value] : document.items()) {
        if (key != "appEventsAppId" && key != "appEventsClientToken" && key != "progressionGameKey" &&
            key != "progressionSecretKey" && key != "appEventsInitFrames") {
            engine::LogLine(file.string() + ": /" + Shown(key) + ": unknown key, ignored");
        }
    }
    return {};
}

} // namespace

AnalyticsSettings AnalyticsSettings::Load(const std::filesystem::path& dataDir) {
    AnalyticsSettings settings;
    std::error_code ec;
    std::filesystem::path file = dataDir / "analytics.json";
    // symlink_status does not follow links, so a link to a missing target counts as present and
    // ends in a read error, not in silent defaults.
    if (!dataDir.empty() &&
        std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found) {
        if (std::string problem = ReadFile(file, settings); !problem.empty()) {
            engine::LogLine(file.string() + problem + "; analytics is off for this run");
            // A new object, because `settings` may already hold values read before the fault.
            AnalyticsSettings off;
            off.enabled = false;
            return off;
        }
    }
    FromEnvironment("SHAMBLE_APP_EVENTS_APP_ID", settings.appEventsAppId);
    FromEnvironment("SHAMBLE_APP_EVENTS_CLIENT_TOKEN", settings.appEventsClientToken);
    FromEnvironment("SHAMBLE_PROGRESSION_GAME_KEY", settings.progressionGameKey);
    FromEnvironment("SHAMBLE_PROGRESSION_SECRET_KEY", settings.progressionSecretKey);
    return settings;
}

} // namespace game
