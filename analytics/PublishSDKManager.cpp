#include "analytics/PublishSDKManager.h"

namespace game {

void PublishSDKManager::Log_level_started(std::int32_t) {}
void PublishSDKManager::Log_level_complete(std::int32_t) {}
void PublishSDKManager::Log_level_fail(std::int32_t) {}
void PublishSDKManager::Log_rewarded_ads_shown() {}

} // namespace game
