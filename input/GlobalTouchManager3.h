#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"
#include "input/TouchEvent.h"

namespace game {

// The touch hub: once per frame it reads the first finger and raises the static events below,
// which the steered lead character subscribes to. A touch over a UI element is not game input:
// in a frame in which the first touch is over the UI nothing is raised. The event lists are
// static and outlive the hub; subscribers leave them when they are destroyed.
class GlobalTouchManager3 : public engine::Component {
public:
    // Finger down, with its screen position (pixels, z = 0).
    static inline TouchEvent<glm::vec3> TouchDownEvent;
    // Finger lifted or touch cancelled.
    static inline TouchEvent<> TouchUpEvent;
    // Finger moved, with the movement since the previous frame; repeated while it rests.
    static inline TouchEvent<glm::vec3> TouchMoveEvent;
    // Finger moved, with its screen position; only in frames in which it moved.
    static inline TouchEvent<glm::vec3> TouchMoveEvent2;
    // Declared for a resting finger; nothing raises it.
    static inline TouchEvent<glm::vec3> TouchStationaryEvent;

    // A move has been seen since the last finger-down.
    bool isTouchDown = false;
    // The last delta sent with TouchMoveEvent.
    glm::vec3 mouseDelta{0.0f};
    // Earliest and latest gap between the two taps of a double tap, seconds.
    float _minTimeToClick = 0.05f;
    float _maxTimeToClick = 0.4f;
    // The open double-tap window, seconds of game time.
    float _minCurrentTime = 0.0f;
    float _maxCurrentTime = 0.0f;

    static void Describe(engine::FieldTable& table);

    static GlobalTouchManager3* GetInstance();

    bool IsTouchValid() const;
    bool IsTouchBegan() const;
    bool IsTouchMove() const;
    bool IsTouchEnd() const;
    glm::vec3 GetTouchPosition() const;
    glm::vec3 GetTouchDeltaPosition() const;
    bool IsDoubleClick();
    void SaveLastTouchPos() {}

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static inline engine::ObjectId instance_;
};

} // namespace game
