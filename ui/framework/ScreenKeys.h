#pragma once

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"

namespace game {

// Hands the screens' keys to the screen in front, once per frame in its update: Escape and a
// phone's back key as ScreenKey::Back, P as ScreenKey::Pause, Enter as ScreenKey::Confirm, and
// the window's loss of the focus as ScreenKey::FocusLost (ContextManager::SendKey). The keys
// come through the keyboard of the frame and the focus through the input, as the platform or
// the script reported them (a game controller's buttons arrive as these keys). One per game
// scene, beside the start-up component; without a screen stack, nothing.
class ScreenKeys : public engine::Component {
public:
    static void Describe(engine::FieldTable&) {}

protected:
    void OnUpdate() override;
};

} // namespace game
