#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace game {

// The configuration of the analytics services: the application ids and keys that identify the
// game to them, and how long the app-events service takes to start. None of it is built into the
// code. Each value comes from, in rising order: the defaults below (empty ids and keys), the
// optional file analytics.json in the data folder ({"appEventsAppId": "...", ...}), and the
// environment (SHAMBLE_APP_EVENTS_APP_ID, SHAMBLE_APP_EVENTS_CLIENT_TOKEN,
// SHAMBLE_PROGRESSION_GAME_KEY, SHAMBLE_PROGRESSION_SECRET_KEY). The client token and the secret
// key are credentials: they are never logged, traced or written to the outbox.
struct AnalyticsSettings {
    std::string appEventsAppId;
    std::string appEventsClientToken;
    std::string progressionGameKey;
    std::string progressionSecretKey;
    // Frames from the app-events initialisation request to its completion. [Limit: >= 1]
    std::int32_t appEventsInitFrames = 1;

    // False when the file exists but cannot be used: the run goes on with analytics off.
    bool enabled = true;

    // Reads the file (if any) and the environment over the defaults. A file that cannot be read,
    // is not valid JSON or holds a value of the wrong kind is said once in the log (the file, the
    // place and the fault, never the file's content: it holds credentials) and turns analytics
    // off; a key the game does not know is a warning in the log and is ignored.
    static AnalyticsSettings Load(const std::filesystem::path& dataDir);
};

} // namespace game
