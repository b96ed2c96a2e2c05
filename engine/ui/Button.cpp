#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {
namespace {
// The disabled look: a grey of the colour's brightness, a little dimmed. Light and dark keep
// their distance (no squeeze towards the middle), so a caption that reads on its face at 4.5:1
// reads on the greyed face about as well.
constexpr glm::vec3 kLuma{0.299f, 0.587f, 0.114f};
constexpr float kGreyScale = 0.9f;
constexpr float kGreyLift = 0.0f;

// Kept on the heap and never freed, so that a button destroyed by a scene that is itself a
// static finds the list still there.
std::vector<Button*>& AllButtons() {
    static auto* list = new std::vector<Button*>();
    return *list;
}
} // namespace

Button::Button() {
    AllButtons().push_back(this);
}

Button::~Button() {
    std::erase(AllButtons(), this);
}

const std::vector<Button*>& Button::All() {
    return AllButtons();
}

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

glm::vec4 Button::ShownColor(const GameObject& object, glm::vec4 color) {
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        const Button* button = t->gameObject().GetComponent<Button>();
        if (button == nullptr || !button->isActiveAndEnabled()) {
            continue;
        }
        if (button->interactable) {
            return color;
        }
        float grey = glm::dot(glm::vec3(color), kLuma) * kGreyScale + kGreyLift;
        return {grey, grey, grey, color.a};
    }
    return color;
}

} // namespace engine
