/*
 * Drives the hand with an endless coroutine that OnEnable starts. Each position it computes goes
 * through Place, which looks the hand up afresh, so while the reference yields none the lap keeps
 * its timing and only the moves are skipped.
 */
#include "input/InfinityViewScript.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace game {

void InfinityViewScript::Describe(engine::FieldTable& table) {
    table.Ref("handCursor", &InfinityViewScript::handCursor);
}

void InfinityViewScript::OnEnable() {
    // The routine stops with the component, so every enable starts a new lap at point 0.
    StartRoutine(Trace());
}

engine::Routine InfinityViewScript::Trace() {
    std::size_t i = 0;
    Place(handMovePoints[i]);
    co_await engine::WaitForSeconds(kFirstHold);
    for (;;) {
        // The modulo closes the loop: from i = 14, next is 15 % 15 = 0. From i = 0 the midpoint is
        // (45, -17.5), halfway between (35, -35) and (55, 0).
        std::size_t next = (i + 1) % kPointCount;
        Place((handMovePoints[i] + handMovePoints[next]) * 0.5f);
        i = next;
        co_await engine::WaitForSeconds(kMidpointWait);
        Place(handMovePoints[i]);
        co_await engine::WaitForSeconds(kArriveWait);
        Place(handMovePoints[i]);
        co_await engine::WaitForSeconds(kHoldWait);
    }
}

void InfinityViewScript::Place(glm::vec2 localPosition) {
    engine::GameObject* hand = handCursor.Get();
    if (hand == nullptr) {
        return;
    }
    if (auto* rect = hand->GetComponent<engine::RectTransform>()) {
        rect->anchoredPosition = localPosition;
    } else {
        hand->transform().SetLocalPosition(glm::vec3(localPosition, 0.0f));
    }
}

} // namespace game
