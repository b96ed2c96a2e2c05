#include "input/GlobalTouchManager3.h"

#include "engine/core/Service.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"

namespace game {
namespace {
const engine::Input& TouchInput() {
    return engine::Service<engine::Input>::Get();
}
} // namespace

void GlobalTouchManager3::Describe(engine::FieldTable& table) {
    table.Float("_minTimeToClick", &GlobalTouchManager3::_minTimeToClick).Optional();
    table.Float("_maxTimeToClick", &GlobalTouchManager3::_maxTimeToClick).Optional();
}

GlobalTouchManager3* GlobalTouchManager3::GetInstance() {
    return static_cast<GlobalTouchManager3*>(engine::Object::Lookup(instance_));
}

void GlobalTouchManager3::OnCreate() {
    instance_ = Id();
}

void GlobalTouchManager3::OnDestroy() {
    if (instance_ == Id()) {
        instance_ = {};
    }
}

bool GlobalTouchManager3::IsTouchValid() const {
    const engine::Input& input = TouchInput();
    return input.touchCount() > 0 && !input.IsOverUi(input.touches().front());
}

bool GlobalTouchManager3::IsTouchBegan() const {
    return TouchInput().touches().front().phase == engine::TouchPhase::Began;
}

bool GlobalTouchManager3::IsTouchMove() const {
    return TouchInput().touches().front().phase == engine::TouchPhase::Moved;
}

bool GlobalTouchManager3::IsTouchEnd() const {
    engine::TouchPhase phase = TouchInput().touches().front().phase;
    return phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled;
}

glm::vec3 GlobalTouchManager3::GetTouchPosition() const {
    glm::vec2 p = TouchInput().touches().front().position;
    return {p.x, p.y, 0.0f};
}

glm::vec3 GlobalTouchManager3::GetTouchDeltaPosition() const {
    glm::vec2 d = TouchInput().touches().front().deltaPosition;
    return {d.x, d.y, 0.0f};
}

bool GlobalTouchManager3::IsDoubleClick() {
    auto t = static_cast<float>(time().time);
    if (t >= _minCurrentTime && t <= _maxCurrentTime) {
        _minCurrentTime = 0.0f;
        _maxCurrentTime = 0.0f;
        return true;
    }
    _minCurrentTime = t + _minTimeToClick;
    _maxCurrentTime = t + _maxTimeToClick;
    return false;
}

void GlobalTouchManager3::OnUpdate() {
    if (!IsTouchValid()) {
        return;
    }
    const engine::Input& input = TouchInput();
    bool singleOrPrimary = input.GetMouseButton(0) || input.touchCount() == 1;
    switch (input.touches().front().phase) {
    case engine::TouchPhase::Began:
        if (TouchDownEvent.HasHandlers() && singleOrPrimary) {
            TouchDownEvent.Raise(GetTouchPosition());
        }
        mouseDelta = glm::vec3(0.0f);
        break;
    case engine::TouchPhase::Moved:
        if (singleOrPrimary) {
            isTouchDown = true;
            mouseDelta = GetTouchDeltaPosition();
            TouchMoveEvent.Raise(mouseDelta);
            TouchMoveEvent2.Raise(GetTouchPosition());
        }
        break;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Canceled:
        TouchUpEvent.Raise();
        isTouchDown = false;
        break;
    case engine::TouchPhase::Stationary:
        if (isTouchDown) {
            TouchMoveEvent.Raise(mouseDelta);
        }
        break;
    }
}

void GlobalTouchManager3::OnDisable() {
    if (TouchUpEvent.HasHandlers()) {
        TouchUpEvent.Raise();
    }
}

} // namespace game
