#include "analytics/AnalyticsSettings.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/data/LoadError.h"
#include "engine/data/Resources.h"

namespace game {
namespace {

void FromEnvironment(const char* name, std::string& value) {
    if (const char* set = std::getenv(name); set != nullptr) {
        value = set;
    }
}

} // namespace

AnalyticsSettings AnalyticsSettings::Load(const std::filesystem::path& dataDir) {
    AnalyticsSettings settings;
    std::filesystem::path file = dataDir / "analytics.json";
    if (std::ifstream in(file); !dataDir.empty() && in) {
        std::stringstream text;
        text << in.rdbuf();
        nlohmann::json document = engine::Resources::ParseJson(text.str(), file.string());
        if (!document.is_object()) {
            throw engine::LoadError(file.string() + ": expected an object");
        }
        auto read = [&](const char* key, std::string& value) {
            if (auto it = document.find(key); it != document.end()) {
                if (!it->is_string()) {
                    throw engine::LoadError(file.string() + ": /" + key + ": expected a string");
                }
                value = it->get<std::string>();
            }
        };
        read("appEventsAppId", settings.appEventsAppId);
        read("appEventsClientToken", settings.appEventsClientToken);
        read("progressionGameKey", settings.progressionGameKey);
        read("progressionSecretKey", settings.progressionSecretKey);
        if (auto it = document.find("appEventsInitFrames"); it != document.end()) {
            if (!it->is_number_integer()) {
                throw engine::LoadError(file.string() + ": /appEventsInitFrames: expected an integer");
            }
            settings.appEventsInitFrames = std::max(1, it->get<std::int32_t>());
        }
    }
    FromEnvironment("SHAMBLE_APP_EVENTS_APP_ID", settings.appEventsAppId);
    FromEnvironment("SHAMBLE_APP_EVENTS_CLIENT_TOKEN", settings.appEventsClientToken);
    FromEnvironment("SHAMBLE_PROGRESSION_GAME_KEY", settings.progressionGameKey);
    FromEnvironment("SHAMBLE_PROGRESSION_SECRET_KEY", settings.progressionSecretKey);
    return settings;
}

} // namespace game
