#include "effects/VfxHelper.h"

#include "engine/log/Log.h"
#include "engine/trace/Trace.h"

namespace game {

void VfxHelper::PlayZombieBlood(const glm::vec3& position) {
    engine::TraceEvent("vfx", {{"effect", "ZombieBlood"}, {"pos", {position.x, position.y, position.z}}});
}

void VfxHelper::PlayDoorExplode(const glm::vec3& position) {
    engine::LogLine("PlayDoorExplode");
    engine::TraceEvent("vfx", {{"effect", "DoorExplode"}, {"pos", {position.x, position.y, position.z}}});
}

void VfxHelper::PlayCoinEffect(const glm::vec4& targetScreenRect) {
    float x = targetScreenRect.x + targetScreenRect.z * 0.5f;
    float y = targetScreenRect.y + targetScreenRect.w * 0.5f;
    engine::TraceEvent("vfx", {{"effect", "CoinEffect"}, {"pos", {x, y, 0.0f}}});
}

} // namespace game
