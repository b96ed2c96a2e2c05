#pragma once

#include "engine/core/Component.h"

namespace game {

// Shows the tutorial hand until the player first touches the screen: the first finger that goes
// down while this component is live deactivates its object (the hand and its InfinityViewScript)
// for the rest of the level, and so does a finger that moves, which is how the press that started
// the level from the home screen goes on to steer, and so does the touch hub's stick (a game
// controller's stick or the steering keys) once it steers. The next scene load builds it anew, so every
// level starts with the hand shown. A tap that started the level and lifts without moving does
// not count.
class TutorialHandHelper : public engine::Component {
protected:
    void OnUpdate() override;
};

} // namespace game
