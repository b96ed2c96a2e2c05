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

// Depth of a transform below its root (a root: 0).
int Depth(const Transform* t) {
    int depth = 0;
    for (; t->parent() != nullptr; t = t->parent()) {
        ++depth;
    }
    return depth;
}

// Whether `a` comes before `b` in the scene's depth-first walk in child order (an object
// before its children); for two components on one object, the earlier one first.
bool BeforeInScene(const Component& a, const Component& b) {
    if (&a.gameObject() == &b.gameObject()) {
        for (const auto& component : a.gameObject().components()) {
            if (component.get() == &a || component.get() == &b) {
                return component.get() == &a;
            }
        }
        return false;
    }
    const Transform* ta = &a.transform();
    const Transform* tb = &b.transform();
    int da = Depth(ta);
    int db = Depth(tb);
    for (; da > db; --da) {
        ta = ta->parent();
        if (ta == tb) {
            return false;
        }
    }
    for (; db > da; --db) {
        tb = tb->parent();
        if (tb == ta) {
            return true;
        }
    }
    while (ta->parent() != tb->parent()) {
        ta = ta->parent();
        tb = tb->parent();
    }
    return ta->GetSiblingIndex() < tb->GetSiblingIndex();
}

bool DrawnBefore(const Canvas& a, const Canvas& b) {
    if (a.sortingOrder != b.sortingOrder) {
        return a.sortingOrder < b.sortingOrder;
    }
    return BeforeInScene(a, b);
}

// The top-level live canvases of the scene into `out`, lowest sortingOrder first (ties in scene
// order). The live list is short: an insertion sort, which needs no buffer.
void RootCanvases(const Scene& scene, std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* canvas : Canvas::Live()) {
        if (&canvas->scene() != &scene || !canvas->isActiveAndEnabled()) {
            continue;
        }
        const Transform* parent = canvas->transform().parent();
        if (parent != nullptr && parent->gameObject().GetComponentInParent<Canvas>() != nullptr) {
            continue;
        }
        out.push_back(canvas);
        for (std::size_t i = out.size() - 1; i > 0 && DrawnBefore(*out[i], *out[i - 1]); --i) {
            std::swap(out[i], out[i - 1]);
        }
    }
}

// Whether the object itself catches a tap at the point: a live graphic with raycastTarget, or a
// live button, whose rectangle holds the point.
bool CatchesTap(const GameObject& object, glm::vec2 point) {
    const RectTransform* rect = object.GetComponent<RectTransform>();
    if (rect == nullptr) {
        return false;
    }
    bool target = false;
    object.ForEachComponent<Image>([&target](const Image& image) {
        target = target || (image.raycastTarget && image.isActiveAndEnabled());
    });
    object.ForEachComponent<Text>([&target](const Text& text) {
        target = target || (text.raycastTarget && text.isActiveAndEnabled());
    });
    object.ForEachComponent<Button>(
        [&target](const Button& button) { target = target || button.isActiveAndEnabled(); });
    return target && rect->Contains(point);
}

// Depth first in drawing order; the last hit is the topmost. Subtrees whose CanvasGroup lets
// taps through are skipped.
void Walk(const GameObject& object, glm::vec2 point, const GameObject*& topmost) {
    if (!object.activeInHierarchy() || object.IsDestroying()) {
        return;
    }
    bool passes = false;
    object.ForEachComponent<CanvasGroup>([&passes](const CanvasGroup& group) {
        passes = passes || (group.enabled() && !group.blocksRaycasts);
    });
    if (passes) {
        return;
    }
    if (CatchesTap(object, point)) {
        topmost = &object;
    }
    for (const Transform* child : object.transform().children()) {
        Walk(child->gameObject(), point, topmost);
    }
}

// Whether a screen with a backdrop of its own (a dialog over the whole screen) is in the subtree
// and on its way out: it no longer takes taps, but until it is out of view no press gets past it.
bool LeavingDialogIn(const GameObject& object) {
    if (!object.activeInHierarchy() || object.IsDestroying()) {
        return false;
    }
    if (const ScreenAnimator* animator = object.GetComponent<ScreenAnimator>();
        animator != nullptr && animator->isActiveAndEnabled() && animator->IsLeaving()) {
        bool backdrop = false;
        object.ForEachComponent<Image>([&backdrop](const Image& image) {
            backdrop = backdrop || (image.raycastTarget && image.isActiveAndEnabled());
        });
        if (backdrop) {
            return true;
        }
    }
    for (const Transform* child : object.transform().children()) {
        if (LeavingDialogIn(child->gameObject())) {
            return true;
        }
    }
    return false;
}

} // namespace

void EventSystem::Describe(FieldTable&) {}

const GameObject* EventSystem::TopmostAt(glm::vec2 point) const {
    RootCanvases(scene(), canvases_);
    const GameObject* topmost = nullptr;
    for (const Canvas* canvas : canvases_) {
        if (CanvasGroup::BlocksRaycasts(canvas->gameObject())) {
            Walk(canvas->gameObject(), point, topmost);
        }
    }
    return topmost;
}

bool EventSystem::IsPointerOverUi(glm::vec2 screenPoint) const {
    if (TopmostAt(screenPoint) != nullptr) {
        return true;
    }
    // TopmostAt has listed the canvases.
    return std::any_of(canvases_.begin(), canvases_.end(),
                       [](const Canvas* canvas) { return LeavingDialogIn(canvas->gameObject()); });
}

Button* EventSystem::ButtonAt(glm::vec2 screenPoint) const {
    const GameObject* topmost = TopmostAt(screenPoint);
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
        input->SetUiHitTest([this](glm::vec2 point) { return IsPointerOverUi(point); });
        installedHitTest_ = true;
    }
    if (Controls* controls = Service<Controls>::TryGet()) {
        controlsSource_ = controls->AddButtonSource([this](std::vector<Controls::Button>& out) {
            // This scene's named buttons on screen, in the order of a depth-first walk over the
            // scene (an object before its children, in child order; on one object, in component
            // order), found from the few buttons there are instead of walking every object.
            std::vector<const Button*>& found = buttonsFound_;
            found.clear();
            for (const Button* button : Button::All()) {
                if (button->attached() && &button->scene() == &scene() && !button->isBeingDestroyed() &&
                    !button->controlName.empty() && IsOnScreen(*button)) {
                    found.push_back(button);
                }
            }
            std::sort(found.begin(), found.end(),
                      [](const Button* a, const Button* b) { return a != b && BeforeInScene(*a, *b); });
            for (const Button* button : found) {
                glm::vec4 rect = button->gameObject().GetComponent<RectTransform>()->ScreenRect();
                out.push_back({button->controlName, rect, button->IsClickable()});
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
        // Where the finger went down, even when it moved on before this frame.
        Button* button = ButtonAt(touch.pressPosition);
        pressed_ = button && button->IsClickable() ? button : nullptr;
        break;
    }
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        break;
    case TouchPhase::Ended: {
        Button* pressed = pressed_.Get();
        fingerDown_ = false;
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
