/*
 * Builds the registry on this component's own scene, then a stack that enters home before Create
 * returns.
 */
#include "ui/framework/GameRoot.h"

#include "ui/framework/ContextManager.h"
#include "ui/framework/Singleton.h"
#include "ui/framework/UIManager.h"

namespace game {

void GameRoot::OnStart() {
    Singleton<UIManager>::Create(scene());
    Singleton<ContextManager>::Create();
}

} // namespace game
