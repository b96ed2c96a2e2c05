#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void Button::Describe(FieldTable& table) {
    table.Bool("interactable", &Button::interactable).Optional();
    table.String("controlName", &Button::controlName).Optional();
}

bool Button::IsClickable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::IsInteractable(gameObject()) &&
           CanvasGroup::BlocksRaycasts(gameObject());
}

void Button::Click() {
    // A handler may reload the scene or rebind this button: call a copy of the list.
    std::vector<Handler> handlers = listeners_;
    for (const Handler& handler : handlers) {
        handler();
    }
}

} // namespace engine
