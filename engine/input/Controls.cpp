/*
 * Holds button sources by id and handlers by name, and asks each source afresh whenever the
 * buttons are listed.
 */
#include "engine/input/Controls.h"

#include <algorithm>

namespace engine {

int Controls::AddButtonSource(ButtonSource source) {
    int id = nextId_++;
    sources_.emplace_back(id, std::move(source));
    return id;
}

void Controls::RemoveButtonSource(int id) {
    std::erase_if(sources_, [id](const auto& entry) { return entry.first == id; });
}

std::vector<Controls::Button> Controls::ButtonsOnScreen() const {
    std::vector<Button> buttons;
    // A source must not add or remove sources from inside this call, as that would invalidate the
    // loop's iterators.
    for (const auto& [id, source] : sources_) {
        source(buttons);
    }
    return buttons;
}

bool Controls::Invoke(std::string_view name) {
    auto it = handlers_.find(name);
    if (it == handlers_.end()) {
        return false;
    }
    // The handler may replace itself (a screen reloading): call a copy.
    Handler handler = it->second;
    // Observed before the call, so nested Invokes are reported after this one.
    if (invokeObserver_) {
        invokeObserver_(name);
    }
    handler();
    return true;
}

} // namespace engine
