#pragma once

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"

namespace engine {

// Settings for a whole subtree of UI elements: a screen's root carries one, and the screen
// animator uses it to take the screen out of reach of taps the moment it leaves. The renderer
// multiplies the colours of the subtree by alpha (nested groups multiply).
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;         ///< opacity of the subtree [Limit: 0..1]
    bool interactable = true;   ///< false: no button of the subtree reacts
    bool blocksRaycasts = true; ///< false: taps pass through the subtree as if it were not there

    static void Describe(FieldTable& table);

    // The product of alpha over every live group from `object` up to the root.
    static float EffectiveAlpha(const GameObject& object);
    // False when a live group on `object` or an ancestor is not interactable.
    static bool IsInteractable(const GameObject& object);
    // False when a live group on `object` or an ancestor does not block raycasts.
    static bool BlocksRaycasts(const GameObject& object);
};

} // namespace engine
