#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// The named controls of the screens, for scripted play and the state snapshot: every button on
// screen with its rectangle, and the handlers that a screen template may bind to a control.
// The UI adds a source that lists its buttons and registers handlers by name
// ("GameView.ClickWinViewBtn"); the headless runner's `press` and `invoke` use them.
class Controls {
public:
    struct Button {
        // "Screen.field" or "Screen.field[i]", as `press` names it.
        std::string name;
        // Screen pixels from the bottom-left corner: x, y, width, height.
        glm::vec4 rect{0.0f};
        bool interactable = true;
    };
    using ButtonSource = std::function<void(std::vector<Button>& out)>;
    using Handler = std::function<void()>;

    int AddButtonSource(ButtonSource source);
    void RemoveButtonSource(int id);
    // Every button on screen now, from every source, in source order.
    std::vector<Button> ButtonsOnScreen() const;

    void SetHandler(const std::string& name, Handler handler) { handlers_[name] = std::move(handler); }
    void RemoveHandler(const std::string& name) { handlers_.erase(name); }
    // Calls the handler; false when there is none of that name.
    bool Invoke(std::string_view name);
    // Told the name of every handler Invoke is about to call (a recording writes it down).
    void SetInvokeObserver(std::function<void(std::string_view name)> observer) {
        invokeObserver_ = std::move(observer);
    }

private:
    std::vector<std::pair<int, ButtonSource>> sources_;
    std::map<std::string, Handler, std::less<>> handlers_;
    int nextId_ = 1;
    std::function<void(std::string_view)> invokeObserver_;
};

} // namespace engine
