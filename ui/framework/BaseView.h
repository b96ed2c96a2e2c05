#pragma once

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"

namespace game {

class BaseContext;

// The keys that go to the screen in front (ScreenKeys): Back is Escape or a phone's back key,
// Pause the P key.
enum class ScreenKey { Back, Pause };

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

    // Destroys the screen's own object, for a template to bind; nothing in the game calls it.
    void DestroySelf();
};

} // namespace game
