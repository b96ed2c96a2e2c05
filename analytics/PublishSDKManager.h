#pragma once

#include <cstdint>

namespace game {

// The game's level milestones for the analytics services. The services and their outbox land
// with the analytics bridge; the game already reports through these calls.
class PublishSDKManager {
public:
    static void Log_level_started(std::int32_t level);
    static void Log_level_complete(std::int32_t level);
    static void Log_level_fail(std::int32_t level);
    static void Log_rewarded_ads_shown();
};

} // namespace game
