/*
 * Ties each UI component type to the string name the registry knows it by.
 */
#include "engine/ui/UiComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenAnimator.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterUiComponents(ComponentRegistry& registry) {
    // The names are literals separate from the C++ identifiers, so renaming a class leaves its
    // registered name as it was until the string is edited too.
    registry.Register<RectTransform>("RectTransform");
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<Image>("Image");
    registry.Register<Text>("Text");
    registry.Register<Button>("Button");
    registry.Register<EventSystem>("EventSystem");
    registry.Register<ScreenAnimator>("ScreenAnimator");
}

} // namespace engine
