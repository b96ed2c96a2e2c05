#pragma once

#include <array>
#include <cstddef>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"

namespace game {

// The tutorial hand: while the component is enabled it moves `handCursor` around a figure of
// eight in its parent's local coordinates, one point of `handMovePoints` after the other and back
// to the first. Each point is reached through the midpoint from the previous one (0.02 s) and
// held (0.07 s); the first point is held 0.05 s, so a lap takes 1.35 s of game time (the first
// one 0.05 s more). Enabling starts a timed step at point 0; disabling stops it where it is, and
// enabling again starts over. The waits are game time, so the hand stops while the game is paused.
//
// A hand on a UI element (with a RectTransform) moves by its anchored position, any other by its
// local position (z = 0).
class InfinityViewScript : public engine::Component {
public:
    static constexpr std::size_t kPointCount = 15;
    // Seconds: the first point's hold, the way through a midpoint, then the two holds of a point.
    static constexpr double kFirstHold = 0.05;
    static constexpr double kMidpointWait = 0.02;
    static constexpr double kArriveWait = 0.02;
    static constexpr double kHoldWait = 0.05;

    // The hand icon that is moved; without one nothing moves.
    engine::Ref<engine::GameObject> handCursor;
    // The path as (x, y) local positions, canvas units for a hand on the UI. Points 0 to 8 trace the
    // right loop and 8 to 14 (with the way back to 0) the left one, both through (35, -35).
    std::array<glm::vec2, kPointCount> handMovePoints{{
        {35, -35},
        {55, 0},
        {82, 12},
        {116, -5},
        {126, -32},
        {124, -63},
        {89, -80},
        {54, -68},
        {35, -35},
        {14, -6},
        {-27, 15},
        {-55, 5},
        {-68, -32},
        {-65, -65},
        {-25, -90},
    }};

    static void Describe(engine::FieldTable& table);

protected:
    void OnEnable() override;

private:
    engine::Routine Trace();
    void Place(glm::vec2 localPosition);
};

} // namespace game
