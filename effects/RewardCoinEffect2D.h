#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"

namespace game {

// The screen form of RewardCoinEffect: copies burst out in the UI plane around startTran (no
// spin, no hover), then fly straight into the top bar's counter, and playEnd is called on the
// frame the last copy arrives. It plays once, from OnStart; nothing in the game calls it.
class RewardCoinEffect2D : public engine::Component {
public:
    using PlayEnd = std::function<void()>;

    struct RewardObj {
        float moveTime = 0.0f; ///< progress of the current phase [0, 1]
        engine::Ref<engine::GameObject> trnObj;
    };

    std::int32_t rewardType = 0;  ///< 0 coins, 1 diamonds [Limit: 0 or 1]
    std::int32_t effectCount = 8; ///< copies [Limit: small, >= 0]
    float radius = 120.0f;        ///< canvas units of the burst disc [Limit: >= 0]
    float flySpeed = 2.0f;        ///< flight rate, per second [Limit: > 0]
    float hoverTime = 0.0f;       ///< kept for the designers' data; there is no hover
    engine::Ref<engine::GameObject> startTran;
    // A spare node the effect moves onto the counter.
    engine::Ref<engine::GameObject> endTran;
    engine::Ref<engine::GameObject> effectObj;
    engine::Ref<engine::GameObject> coinObj;
    engine::Ref<engine::GameObject> diamondObj;
    std::vector<RewardObj> rewardObjs;
    std::vector<glm::vec3> rewardObjPos;
    std::int32_t rewardCount = 0;
    std::int32_t nowRewardCount = 0;
    // Called once, when the last copy has arrived.
    PlayEnd playEnd;

    static void Describe(engine::FieldTable& table);

protected:
    void OnStart() override;

private:
    engine::Routine Animate();
};

} // namespace game
