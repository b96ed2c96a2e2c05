#pragma once

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"

namespace game {

// Hands the screens' keys to the screen in front, once per frame in its update: Escape and a
// phone's back key as ScreenKey::Back, P as ScreenKey::Pause (ContextManager::SendKey). The keys
// come through the keyboard of the frame, as the platform or the script reported them. One per
// game scene, beside the start-up component; without a keyboard or a screen stack, nothing.
class ScreenKeys : public engine::Component {
public:
    static void Describe(engine::FieldTable&) {}

protected:
    void OnUpdate() override;
};

} // namespace game
