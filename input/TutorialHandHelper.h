#pragma once

#include "engine/core/Component.h"

namespace game {

// Shows the tutorial hand until the player first touches the screen: the first finger that goes
// down while this component is live deactivates its object (the hand and its InfinityViewScript)
// for the rest of the level. The next scene load builds it anew, so every level starts with the
// hand shown. Touches that began before the object became active (the tap that started the
// level) do not count.
class TutorialHandHelper : public engine::Component {
protected:
    void OnUpdate() override;
};

} // namespace game
