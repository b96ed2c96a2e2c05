#pragma once

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"

namespace engine {
class Button;
}

namespace game {

class BaseContext;

// What goes to the screen in front (ScreenKeys): Back is Escape, a phone's back key or a game
// controller's B button, Pause the P key or the controller's Start button, Confirm Enter or the
// controller's A button (the screen's main button, BaseView::MainButton), FocusLost the window
// losing the focus (the level pauses).
enum class ScreenKey { Back, Pause, Confirm, FocusLost };

// The component on the root object of every screen: the four operations that the screen stack
// calls, each with the screen's context. They do nothing here; AnimateView sets the screen's
// animation triggers and the screens add their own work.
class BaseView : public engine::Component {
public:
    // The screen opens for `context`.
    virtual void OnEnter(BaseContext& context);
    // The screen's context was popped.
    virtual void OnExit(BaseContext& context);
    // Another context was pushed over the screen's.
    virtual void OnPause(BaseContext& context);
    // The context above the screen's was popped.
    virtual void OnResume(BaseContext& context);
    // A screen key went down while this screen is in front: a screen closes what it has open,
    // pauses or resumes. Nothing here.
    virtual void OnScreenKey(ScreenKey key);
    // The button that Confirm presses while this screen is in front: the one a player most often
    // taps next (play on the home screen, resume on the pause panel, the way on from a result).
    // None here.
    virtual engine::Button* MainButton() { return nullptr; }
    // Presses the main button as a tap would, when a tap would act on it now; whether it did.
    bool PressMainButton();

    // Destroys the screen's own object, for a template to bind; nothing in the game calls it.
    void DestroySelf();
};

} // namespace game
