#pragma once

#include <algorithm>
#include <cstdint>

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

    // A member's hit of `power` thousandths of a point (GameData::GetDoorHitPower): the hits
    // add up, and each whole point goes to ReduceHeath, so the count stays a whole number and a
    // hit of exactly one point is ReduceHeath(1) as ever. [Limit: power >= 0]
    void Hit(std::int32_t power) {
        hitCarry_ += power;
        const std::int64_t whole = hitCarry_ / kPointPower;
        hitCarry_ %= kPointPower;
        if (whole > 0) {
            ReduceHeath(static_cast<std::int32_t>(std::min<std::int64_t>(whole, INT32_MAX)));
        }
    }

    // Thousandths of a point in one point.
    static constexpr std::int64_t kPointPower = 1000;

private:
    // Hits of this obstacle not yet whole points. [Units: thousandths of a point]
    std::int64_t hitCarry_ = 0;
};

} // namespace game
