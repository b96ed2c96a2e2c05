#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"

namespace game {

// A single reward coin (or diamond) in the world: its "coinObj" or "diamondObj" child spins in
// place for hoverTime seconds, then flies into the top bar's counter, following the counter if
// it moves, and vanishes. It plays once, from OnStart; nothing in the game calls it.
class AloneCoinEffect : public engine::Component {
public:
    std::int32_t rewardType = 0; ///< 0 coin, 1 diamond [Limit: 0 or 1]
    float flySpeed = 1.5f;       ///< flight rate, per second [Limit: > 0]
    float hoverTime = 0.5f;      ///< seconds of spin in place, used up
    // Kept for the designers' data; the flight starts where the object is.
    engine::Ref<engine::GameObject> startPos;
    // A spare node the effect keeps on the counter.
    engine::Ref<engine::GameObject> endPos;
    engine::Ref<engine::GameObject> coinTrn;
    engine::Ref<engine::GameObject> diamondTrn;
    engine::Ref<engine::GameObject> effectTrn;

    static void Describe(engine::FieldTable& table);

protected:
    void OnStart() override;

private:
    engine::Routine Animate();
    void PlaceEnd();

    float moveTime = 0.0f;
    glm::vec3 rotateSpeed{0.0f}; ///< degrees per second about the object's own axes
};

} // namespace game
