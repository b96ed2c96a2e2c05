/*
 * Ties each input component class to the string it is registered under; renaming a class in C++
 * leaves that string as it is.
 */
#include "input/InputComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "input/GlobalTouchManager3.h"
#include "input/InfinityViewScript.h"
#include "input/TutorialHandHelper.h"

namespace game {

void RegisterInputComponents(engine::ComponentRegistry& registry) {
    registry.Register<GlobalTouchManager3>("GlobalTouchManager3");
    registry.Register<InfinityViewScript>("InfinityViewScript");
    registry.Register<TutorialHandHelper>("TutorialHandHelper");
}

} // namespace game
