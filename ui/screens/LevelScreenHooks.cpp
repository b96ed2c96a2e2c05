/*
 * Gives the level run two callbacks, the first for a win and the second for a loss. Both have the
 * same form, so swapping them would still compile. Each looks the stack up when it runs, so it
 * pushes onto the stack that exists then.
 */
#include "ui/screens/LevelScreenHooks.h"

#include <memory>

#include "level/LevelScreens.h"
#include "ui/framework/ContextManager.h"
#include "ui/framework/Singleton.h"
#include "ui/screens/LoseViewContext.h"
#include "ui/screens/WinViewContext.h"

namespace game {

void InstallLevelScreenHandlers() {
    LevelScreens::SetHandlers(
        [] {
            if (const std::shared_ptr<ContextManager>& stack = Singleton<ContextManager>::Instance()) {
                stack->Push(std::make_shared<WinViewContext>());
            }
        },
        [] {
            if (const std::shared_ptr<ContextManager>& stack = Singleton<ContextManager>::Instance()) {
                stack->Push(std::make_shared<LoseViewContext>());
            }
        });
}

void RemoveLevelScreenHandlers() {
    LevelScreens::ClearHandlers();
}

} // namespace game
