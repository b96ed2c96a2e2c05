#pragma once

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"

namespace game {

// The base of obstacles that crowd members attack: how many hits they can still take.
class BaseEnemy : public engine::Component {
public:
    // Hits left. [Limit: >= 1 in data]
    std::int32_t healthCount = 1;

    static void Describe(engine::FieldTable& table) {
        table.Int("healthCount", &BaseEnemy::healthCount).Optional();
    }

    // One attacker's hit; the base obstacle ignores it.
    virtual void ReduceHeath(std::int32_t /*value*/) {}
};

} // namespace game
