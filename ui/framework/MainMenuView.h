#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "ui/framework/AnimateView.h"

namespace game {

// An example menu: it opens the option menu. Nothing in the game pushes it; a scene or
// template that binds its handlers brings it into play. Paused with "OnExit", resumed with
// "OnEnter".
class MainMenuView : public AnimateView {
public:
    MainMenuView() : AnimateView(kLeaveOnPause) {}
    static void Describe(engine::FieldTable& table);

    // Pushes a new OptionMenuContext.
    void OptionCallBack();
    // Does nothing.
    void HighScoreCallBack();

protected:
    void OnCreate() override;

private:
    // Set in the screen template; bound to the two handlers.
    engine::Ref<engine::Button> _buttonHighScore;
    engine::Ref<engine::Button> _buttonOption;
};

} // namespace game
