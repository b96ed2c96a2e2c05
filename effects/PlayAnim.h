#pragma once

#include <cstdint>
#include <functional>

#include "effects/ResEffect.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"

namespace game {

// Drives a ResEffect stream of moneyNumber coins (or diamonds) from startImg into the top bar:
// at start it puts the two target nodes on the counters and hands ResEffect the one template of
// its reward type; StartPlay pours the stream 0.05 s later and keeps the targets on the counters
// while the object lives. The caller hears back at the first arrival, and the object removes
// itself one second after that.
class PlayAnim : public engine::Component {
public:
    using callBack = std::function<void()>;

    engine::Ref<engine::GameObject> startImg;
    engine::Ref<engine::GameObject> coinEndImg;
    engine::Ref<engine::GameObject> diamondEndImg;
    engine::Ref<engine::GameObject> coinTemplate;
    engine::Ref<engine::GameObject> diamondTemplate;
    engine::Ref<engine::GameObject> gameObjectPool;
    engine::Ref<ResEffect> resEffect;
    std::int32_t moneyNumber = 10; ///< coins per stream [Limit: >= 0]
    std::int32_t rewardtype = 0;   ///< 0 coins, 1 diamonds

    static void Describe(engine::FieldTable& table);

    void StartPlay(callBack back);
    void Play(std::int32_t coinnumber, callBack back);
    engine::Routine GetEndVector(callBack back);

    static constexpr const char* kCoinCounter = "TopBar/MoneyBar/MoneyImg";
    static constexpr const char* kDiamondCounter = "TopBar/DiamondBar/DiamondImg";

protected:
    void OnStart() override;

private:
    void PlaceTargets();
};

} // namespace game
