#include "ui/framework/ScreenKeys.h"

#include <optional>

#include "engine/core/Service.h"
#include "engine/input/Keyboard.h"
#include "ui/framework/BaseView.h"
#include "ui/framework/ContextManager.h"
#include "ui/framework/Singleton.h"

namespace game {

void ScreenKeys::OnUpdate() {
    const engine::Keyboard* keys = engine::Service<engine::Keyboard>::TryGet();
    ContextManager* stack = Singleton<ContextManager>::Instance().get();
    if (keys == nullptr || stack == nullptr) {
        return;
    }
    std::optional<ScreenKey> key;
    if (keys->GetKeyDown(engine::Key::Escape) || keys->GetKeyDown(engine::Key::Back)) {
        key = ScreenKey::Back;
    } else if (keys->GetKeyDown(engine::Key::P)) {
        key = ScreenKey::Pause;
    }
    if (key) {
        stack->SendKey(*key);
    }
}

} // namespace game
