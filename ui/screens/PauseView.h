#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "ui/framework/AnimateView.h"

namespace game {

// The pause panel, pushed over the in-level screen by its pause button (GameView.pauseBtn) or by
// Escape, a phone's back key or P. While it is open game time stands still (Scene::SetPaused):
// nothing of the level moves, the interface works. It offers three choices, one per opening:
//
// - resume (PauseView.resumeBtn, or a screen key but the focus loss): closes the panel, and the level runs on
//   from where it stood;
// - restart (PauseView.restartBtn): a new attempt at the same level, straight into play (the
//   scene reloads, which reports the level's start as every attempt does); it pays nothing;
// - home (PauseView.homeBtn): back to the home screen with the level as it was.
//
// Nothing saved changes by pausing or by either way out.
class PauseView : public AnimateView {
public:
    PauseView() : AnimateView(kLeaveOnPause) {}
    static void Describe(engine::FieldTable& table);

    engine::Ref<engine::Button> resumeBtn;
    engine::Ref<engine::Button> restartBtn;
    engine::Ref<engine::Button> homeBtn;

    // Stops game time from the next frame on.
    void OnEnter(BaseContext& context) override;
    // Game time runs again from the next frame on.
    void OnExit(BaseContext& context) override;
    // Back and Pause resume; Confirm presses resume (the main button); a lost focus does nothing.
    void OnScreenKey(ScreenKey key) override;
    engine::Button* MainButton() override { return resumeBtn.Get(); }

    void ClickResumeBtn();
    void ClickRestartBtn();
    void ClickHomeBtn();

protected:
    void OnCreate() override;

private:
    // Takes the opening's one choice: false when one was already taken.
    bool TakeChoice();

    bool choiceTaken_ = false;
};

} // namespace game
