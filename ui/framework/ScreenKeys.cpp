#include "ui/framework/ScreenKeys.h"

#include <optional>

#include "engine/core/Service.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"
#include "ui/framework/BaseView.h"
#include "ui/framework/ContextManager.h"
#include "ui/framework/Singleton.h"

namespace game {

void ScreenKeys::OnUpdate() {
    const engine::Keyboard* keys = engine::Service<engine::Keyboard>::TryGet();
    const engine::Input* input = engine::Service<engine::Input>::TryGet();
    ContextManager* stack = Singleton<ContextManager>::Instance().get();
    if (stack == nullptr) {
        return;
    }
    std::optional<ScreenKey> key;
    // Losing the focus comes first: a key that went down in the same frame went to the window
    // before the player left it, and must not undo the pause.
    if (input != nullptr && input->focusLost()) {
        key = ScreenKey::FocusLost;
    } else if (keys == nullptr) {
        return;
    } else if (keys->GetKeyDown(engine::Key::Escape) || keys->GetKeyDown(engine::Key::Back)) {
        key = ScreenKey::Back;
    } else if (keys->GetKeyDown(engine::Key::P)) {
        key = ScreenKey::Pause;
    } else if (keys->GetKeyDown(engine::Key::Return)) {
        key = ScreenKey::Confirm;
    }
    if (key) {
        stack->SendKey(*key);
    }
}

} // namespace game
