#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"

namespace game {

// A reward burst in the world: effectCount copies of the object's "coinObj" (or "diamondObj")
// child burst out along curved paths around startTran, spin while they hover for hoverTime
// seconds, then fly into the top bar's coin (or diamond) counter and vanish as they arrive.
// It plays once, from OnStart, when its object becomes active in a scene; nothing calls it.
//
// The flight removes at most every other copy per frame: the copy that moves into a freed
// place waits for the next frame, so copies that arrive together vanish over a few frames
// (8 copies as 4, 2, 1 and 1), which reads as a trickle into the counter.
class RewardCoinEffect : public engine::Component {
public:
    struct RewardObj {
        float moveTime = 0.0f;       ///< progress of the current phase [0, 1]
        glm::vec3 rotateSpeed{0.0f}; ///< degrees per second about the copy's own x, y, z
        engine::Ref<engine::GameObject> trnObj;
    };

    std::int32_t rewardType = 0;  ///< 0 coins, 1 diamonds [Limit: 0 or 1]
    std::int32_t effectCount = 8; ///< copies [Limit: small, >= 0]
    float radius = 1.0f;          ///< world units of the burst disc [Limit: >= 0]
    float flySpeed = 1.5f;        ///< flight rate, per second [Limit: > 0]
    float hoverTime = 0.5f;       ///< seconds of hover before the flight, used up in place
    float rotateSpedd = 1.0f;     ///< multiplier of the random spin rates
    engine::Ref<engine::GameObject> startTran;
    // A spare node the effect moves onto the counter.
    engine::Ref<engine::GameObject> endTran;
    engine::Ref<engine::GameObject> effectObj;
    engine::Ref<engine::GameObject> coinObj;
    engine::Ref<engine::GameObject> diamondObj;
    std::vector<RewardObj> rewardObjs;
    std::vector<glm::vec3> rewardObjPos;
    std::int32_t rewardCount = 0;
    // Copies still bursting; hover and flight begin at 0.
    std::int32_t nowRewardCount = 0;

    static void Describe(engine::FieldTable& table);

    // The top-bar counter of a reward type, from the scene root.
    static const char* CounterPath(std::int32_t rewardType);

protected:
    void OnStart() override;

private:
    engine::Routine Animate();
};

} // namespace game
