/*
 * Combines the groups on an object and its ancestors into one answer: a product of opacities, or
 * an AND over a flag. Nothing is cached, so each query walks the parent chain again and reads the
 * fields as they are now.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

void CanvasGroup::Describe(FieldTable& table) {
    table.Float("alpha", &CanvasGroup::alpha).Optional();
    table.Bool("interactable", &CanvasGroup::interactable).Optional();
    table.Bool("blocksRaycasts", &CanvasGroup::blocksRaycasts).Optional();
}

namespace {
template <class Fn> void ForEachGroup(const GameObject& object, Fn&& fn) {
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        t->gameObject().ForEachComponent<CanvasGroup>([&fn](const CanvasGroup& group) {
            // A disabled group is skipped as if it were absent.
            if (group.enabled()) {
                fn(group);
            }
        });
    }
}
} // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1.0f;
    // Groups of 0.5 on parent and child give 0.25; without a group the result stays 1.
    ForEachGroup(object, [&](const CanvasGroup& group) { alpha *= group.alpha; });
    return alpha;
}

bool CanvasGroup::IsInteractable(const GameObject& object) {
    bool interactable = true;
    ForEachGroup(object,
                 [&](const CanvasGroup& group) { interactable = interactable && group.interactable; });
    return interactable;
}

bool CanvasGroup::BlocksRaycasts(const GameObject& object) {
    bool blocks = true;
    ForEachGroup(object, [&](const CanvasGroup& group) { blocks = blocks && group.blocksRaycasts; });
    return blocks;
}

} // namespace engine
