#pragma once

namespace engine {

class ComponentRegistry;

// Registers the UI widgets: RectTransform, Canvas, CanvasGroup, Image, Text, Button,
// EventSystem and ScreenAnimator.
void RegisterUiComponents(ComponentRegistry& registry);

} // namespace engine
