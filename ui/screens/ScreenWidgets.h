#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

// Small steps the result screens and the offline dialog share.

// The object a component reference sits on, or nullptr when the reference is empty.
template <class T> engine::GameObject* ObjectOf(const engine::Ref<T>& ref) {
    T* component = ref.Get();
    return component ? &component->gameObject() : nullptr;
}

// Switches an object off; an absent one is ignored.
void Hide(engine::GameObject* object);

// Switches an object on and grows it from nothing to its own size in `seconds`.
void GrowIn(engine::GameObject& object, float seconds);

// Sends the payout coins flying into a coin label; an absent label gets none.
void FlyCoinsTo(const engine::Text* label);

} // namespace game
