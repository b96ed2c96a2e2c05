/*
 * Finds the topmost tap-catching object under a point by walking the canvases in drawing order,
 * and turns the first finger's press and release into a click. The touch hub's hit test uses the
 * same search, through a callback that OnEnable installs and OnDisable removes. Between frames,
 * pressed_ carries the button from the finger going down to its coming up.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/core/Transform.h"
#include "engine/input/Controls.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenAnimator.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// The top-level canvases of the scene, lowest sortingOrder first (ties in scene order).
std::vector<Canvas*> RootCanvases(const Scene& scene) {
    std::vector<Canvas*> canvases;
    for (const Transform* root : scene.roots()) {
        for (Canvas* canvas : root->gameObject().GetComponentsInChildren<Canvas>()) {
            if (!canvas->isActiveAndEnabled()) {
                continue;
            }
            const Transform* parent = canvas->transform().parent();
            // A canvas nested in another is left out because Walk reaches it from the outer one.
            // Listing it too would visit its subtree twice, and its own sortingOrder plays no part
            // here.
            if (parent == nullptr || parent->gameObject().GetComponentInParent<Canvas>() == nullptr) {
                canvases.push_back(canvas);
            }
        }
    }
    // The sort must be stable: among equal orders the canvas later in the scene stays later, so
    // its hit is the one that counts.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

// Whether the object itself catches a tap at the point: a live graphic with raycastTarget, or a
// live button, whose rectangle holds the point.
bool CatchesTap(const GameObject& object, glm::vec2 point) {
    const RectTransform* rect = object.GetComponent<RectTransform>();
    if (rect == nullptr) {
        return false;
    }
    bool target = false;
    for (const Image* image : object.GetComponents<Image>()) {
        target = target || (image->raycastTarget && image->isActiveAndEnabled());
    }
    for (const Text* text : object.GetComponents<Text>()) {
        target = target || (text->raycastTarget && text->isActiveAndEnabled());
    }
    // A button needs no graphic of its own to catch taps within its rectangle.
    for (const Button* button : object.GetComponents<Button>()) {
        target = target || button->isActiveAndEnabled();
    }
    // The cheap flag is tested first, as Contains has to climb the ancestors to work out the
    // screen rectangle.
    return target && rect->Contains(point);
}

// Depth first in drawing order; the last hit is the topmost. Subtrees whose CanvasGroup lets
// taps through are skipped.
void Walk(const GameObject& object, glm::vec2 point, const GameObject*& topmost) {
    if (!object.activeInHierarchy() || object.IsDestroying()) {
        return;
    }
    for (const CanvasGroup* group : object.GetComponents<CanvasGroup>()) {
        if (group->enabled() && !group->blocksRaycasts) {
            return;
        }
    }
    // The object is tested before its children, and each later hit overwrites the earlier one. A
    // miss does not end the walk, because children may reach outside their parent's rectangle.
    if (CatchesTap(object, point)) {
        topmost = &object;
    }
    for (const Transform* child : object.transform().children()) {
        Walk(child->gameObject(), point, topmost);
    }
}

const GameObject* TopmostAt(const Scene& scene, glm::vec2 point) {
    const GameObject* topmost = nullptr;
    for (const Canvas* canvas : RootCanvases(scene)) {
        // Walk sees only the groups from the canvas downwards; this check covers those on the
        // ancestors of the canvas.
        if (CanvasGroup::BlocksRaycasts(canvas->gameObject())) {
            Walk(canvas->gameObject(), point, topmost);
        }
    }
    return topmost;
}

} // namespace

void EventSystem::Describe(FieldTable&) {}

bool EventSystem::IsPointerOverUi(glm::vec2 screenPoint) const {
    return TopmostAt(scene(), screenPoint) != nullptr;
}

Button* EventSystem::ButtonAt(glm::vec2 screenPoint) const {
    const GameObject* topmost = TopmostAt(scene(), screenPoint);
    // The topmost object is often a caption or icon inside the button, hence the search upwards. A
    // panel drawn over a button, with no Button above itself, gives nullptr and so shields what it
    // covers.
    return topmost ? topmost->GetComponentInParent<Button>() : nullptr;
}

bool EventSystem::IsOnScreen(const Button& button) {
    const GameObject& object = button.gameObject();
    const RectTransform* rect = object.GetComponent<RectTransform>();
    if (rect == nullptr || !object.activeInHierarchy() || object.IsDestroying() ||
        !CanvasGroup::BlocksRaycasts(object)) {
        return false;
    }
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        const ScreenAnimator* animator = t->gameObject().GetComponent<ScreenAnimator>();
        if (animator != nullptr && animator->isActiveAndEnabled() && !animator->IsAtRest()) {
            return false;
        }
    }
    glm::vec4 screenRect = rect->ScreenRect();
    // The rectangle holds a corner and a size. At x 500 and width 100 the centre is 550, so on a
    // screen 540 wide the button counts as off screen although 40 pixels of it show.
    glm::vec2 centre{screenRect.x + screenRect.z * 0.5f, screenRect.y + screenRect.w * 0.5f};
    glm::vec2 screen = Canvas::ScreenSize();
    return RectContains({0.0f, 0.0f, screen.x, screen.y}, centre);
}

void EventSystem::OnEnable() {
    if (Input* input = Service<Input>::TryGet()) {
        // The callback captures this, so it must not outlive the component; OnDisable takes it out
        // again.
        input->SetUiHitTest([this](glm::vec2 point) { return IsPointerOverUi(point); });
        installedHitTest_ = true;
    }
    if (Controls* controls = Service<Controls>::TryGet()) {
        controlsSource_ = controls->AddButtonSource([this](std::vector<Controls::Button>& out) {
            for (const Transform* root : scene().roots()) {
                for (const Button* button : root->gameObject().GetComponentsInChildren<Button>()) {
                    if (button->controlName.empty() || !IsOnScreen(*button)) {
                        continue;
                    }
                    // IsOnScreen has already turned down buttons without a RectTransform, so the
                    // pointer is not null here.
                    glm::vec4 rect = button->gameObject().GetComponent<RectTransform>()->ScreenRect();
                    // A button that cannot be clicked is still listed, with its state as the last
                    // value.
                    out.push_back({button->controlName, rect, button->IsClickable()});
                }
            }
        });
    }
}

void EventSystem::OnDisable() {
    if (installedHitTest_) {
        if (Input* input = Service<Input>::TryGet()) {
            input->SetUiHitTest(nullptr);
        }
        installedHitTest_ = false;
    }
    // Zero stands for no registered source, which is the case when OnEnable found no Controls.
    if (controlsSource_ != 0) {
        if (Controls* controls = Service<Controls>::TryGet()) {
            controls->RemoveButtonSource(controlsSource_);
        }
        controlsSource_ = 0;
    }
    // A press begun before the component was disabled is dropped, so a release after it is enabled
    // again clicks nothing.
    fingerDown_ = false;
    pressed_ = nullptr;
}

void EventSystem::OnUpdate() {
    const Input* input = Service<Input>::TryGet();
    if (input == nullptr || input->touchCount() == 0) {
        fingerDown_ = false;
        pressed_ = nullptr;
        return;
    }
    const Touch& touch = input->touches().front();
    switch (touch.phase) {
    case TouchPhase::Began: {
        fingerDown_ = true;
        Button* button = ButtonAt(touch.position);
        // A button that is not clickable now is not remembered, so it does not react even if it
        // becomes clickable while the finger is held.
        pressed_ = button && button->IsClickable() ? button : nullptr;
        break;
    }
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        // Sliding off the button keeps the press; only the place of release matters, so a finger
        // that slides back still clicks.
        break;
    case TouchPhase::Ended: {
        Button* pressed = pressed_.Get();
        fingerDown_ = false;
        // The press is cleared before Click because a handler may reload the scene. For the same
        // reason no member is touched after the call.
        pressed_ = nullptr;
        if (pressed != nullptr && ButtonAt(touch.position) == pressed && pressed->IsClickable()) {
            pressed->Click();
        }
        break;
    }
    case TouchPhase::Canceled:
        fingerDown_ = false;
        pressed_ = nullptr;
        break;
    }
}

} // namespace engine
