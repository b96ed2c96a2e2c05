#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "ui/framework/AnimateView.h"

namespace game {

// The in-level screen, in front while a level is played; the win or lose screen opens over it.
// When it opens it shows its move button for 2 seconds (a timer that nothing cancels).
// ClickWinViewBtn and ClickLoseViewBtn push the win or the lose context, as the level run does
// at the end of a level; they are in Controls as "GameView.ClickWinViewBtn" and
// "GameView.ClickLoseViewBtn" for `invoke` while the screen exists. Its pause button and the
// screen keys open the pause panel (PauseView).
class GameView : public AnimateView {
public:
    GameView() : AnimateView(kLeaveOnPause) {}
    static void Describe(engine::FieldTable& table);

    // Shown when the screen opens and hidden 2 seconds later.
    engine::Ref<engine::Button> moveBtn;
    // Opens the pause panel (GameView.pauseBtn).
    engine::Ref<engine::Button> pauseBtn;

    void OnEnter(BaseContext& context) override;
    // Escape, a phone's back key, P and the window's loss of the focus pause, as the pause
    // button does.
    void OnScreenKey(ScreenKey key) override;

    void InitView();
    void HideMoveBtn();
    void ClickWinViewBtn();
    void ClickLoseViewBtn();
    // Pushes the pause panel while this screen is the one in front (not once a result screen
    // has opened over it).
    void ClickPauseBtn();

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

} // namespace game
