#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"

namespace engine {

class Button;
class Canvas;
class GameObject;

// Routes the first finger to the UI, once per frame in its update: a finger that goes down over
// a button and comes up over the same button clicks it, if the button is clickable both when
// the finger goes down and when it comes up (Button::IsClickable). Only the topmost element
// under the finger counts: the last live graphic that catches taps (an Image or Text with
// raycastTarget) in drawing order, canvases by sortingOrder, and the first Button found from it
// up through its ancestors.
//
// While live it answers the touch hub's "over the UI" test (Input::SetUiHitTest) and lists the
// named buttons on screen in Controls. One per scene ("EventSystem" in the game scene).
class EventSystem : public Component {
public:
    static void Describe(FieldTable& table);

    // Whether a screen point lies over a live graphic that catches taps, or a dialog (a screen
    // whose root is a backdrop that catches taps) is still sliding out of view: a press lands on
    // the play area only once the last dialog has gone, so the second tap of a quick double tap
    // on a dialog's button does not reach the screen below.
    bool IsPointerOverUi(glm::vec2 screenPoint) const;
    // The button a tap at `screenPoint` would reach, or nullptr.
    Button* ButtonAt(glm::vec2 screenPoint) const;
    // A button is on screen while its object is active in the hierarchy, no CanvasGroup above
    // it lets taps pass through, no ScreenAnimator above it is moving or out of view, and the
    // centre of its screen rectangle lies on the screen.
    static bool IsOnScreen(const Button& button);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    // The topmost object under the point that catches taps, or nullptr.
    const GameObject* TopmostAt(glm::vec2 point) const;

    // The top-level canvases of the last touch test, kept so that the test makes no list.
    mutable std::vector<Canvas*> canvases_;
    // The buttons the controls' list is made from, kept between calls.
    std::vector<const Button*> buttonsFound_;
    int controlsSource_ = 0;
    bool installedHitTest_ = false;
    bool fingerDown_ = false;
    Ref<Button> pressed_;
};

} // namespace engine
