/*
 * Creates the screen registry before the screen stack, whose constructor already asks the registry
 * for the home screen.
 */
#include "ui/framework/CanvasRoot.h"

#include "ui/framework/ContextManager.h"
#include "ui/framework/Singleton.h"
#include "ui/framework/UIManager.h"

namespace game {

void CanvasRoot::OnStart() {
    Singleton<UIManager>::Create(scene());
    Singleton<ContextManager>::Create();
}

} // namespace game
