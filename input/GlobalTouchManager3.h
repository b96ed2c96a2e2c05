#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Plane.h"
#include "input/TouchEvent.h"
#include "input/UpdateOrder.h"

namespace game {

// The touch hub: once per frame it reads the first finger and raises the static events below,
// which the steered lead character subscribes to. A touch over a UI element is not game input:
// in a frame in which the first touch is over the UI no down or move is raised. Only a touch
// whose down the hub raised steers: one that began over the UI, or one that became the first
// touch when the finger before it lifted, raises nothing until it is lifted and pressed again.
// Lifting the touch that steers raises the up wherever it is lifted, over the UI too, so the
// lead character never runs on with nobody touching the screen. The down is raised with the
// position where the finger pressed, and a touch that moved before its first frame raises its
// moves in that frame too, so the lead character steers from the press however the finger's
// events fell into frames. The event lists are static and
// outlive the hub; subscribers leave them when they are destroyed.
//
// The stick steers as a finger does: while no finger is on the screen, a game controller's stick
// (Input::stick) or, when it rests, the arrow keys and W, A, S, D (the keyboard's raw axes) act
// as a finger pressed at the screen's centre and moved kStickReach pixels the stick's way. The
// press is judged over the UI as a finger's is (a press that would land on a button or a dialog
// does not start), the move is raised in every frame the stick is held, so that a held stick
// goes on climbing as a steady drag does, and letting go raises the up. A finger that touches
// the screen takes over at once.
//
// After the events of a frame the hub runs its zoom step on `selectedCam`: with two or more
// touches the pinch (DoModelScale) changes the camera's orthographic size, with one the rebound
// (RebounceScale) eases the size back into minScale..maxScale. The pan operations below
// (MoveCamByTouch, BounceCamByTouch and the boundary push-back) belong to the same camera
// controls; nothing in the game calls them.
class GlobalTouchManager3 : public engine::Component {
public:
    // Finger down, with the screen position where it pressed (pixels, z = 0). When the finger
    // moved before the frame of its press, the moves follow in the same frame.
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

    // The camera that is zoomed and panned; without one the zoom step does nothing.
    engine::Ref<engine::Camera> selectedCam;
    // The orthographic sizes the rebound keeps, world units; they become kPinchMinScale and
    // kPinchMaxScale at the first pinch frame that computes a target. [Limit: 0 < min <= max]
    float minScale = 3.0f;
    float maxScale = 15.0f;
    // Fraction of the remaining gap that the pinch and the rebound close per frame. [Limit: 0..1]
    float scaleSpeed = 0.4f;
    // The first and second touch as they were at the previous pinch frame.
    engine::Touch oldTouch1;
    engine::Touch oldTouch2;

    // Pixels of change in finger distance per unit of orthographic size.
    static constexpr float kPinchPixelsPerUnit = 100.0f;
    // The range a pinch's target is clamped to; a target at or below the lower end is ignored.
    static constexpr float kPinchTargetMin = 3.6f;
    static constexpr float kPinchTargetMax = 13.333334f;
    static constexpr float kPinchMinScale = 4.0f;
    static constexpr float kPinchMaxScale = 12.0f;
    // Movements shorter than this, in pixels (as a length and per component), do not pan.
    static constexpr float kPanDeadZone = 0.1f;
    static constexpr float kMomentumGain = 10.0f;
    // The box the camera's look-at point is kept in, world units, and the push-back step.
    static constexpr float kBoundaryMinX = -30.0f;
    static constexpr float kBoundaryMaxX = 23.0f;
    static constexpr float kBoundaryMinZ = -5.0f;
    static constexpr float kBoundaryMaxZ = 15.0f;
    static constexpr float kBoundaryStep = 5.0f;
    // How far from the screen's centre the stick's finger is moved at full tilt, pixels.
    static constexpr float kStickReach = 100.0f;

    static void Describe(engine::FieldTable& table);

    static GlobalTouchManager3* GetInstance();
    // Whether the stick (or the steering keys) steers now, as a finger at the screen's centre.
    bool IsStickSteering() const { return stickSteering_; }

    bool IsTouchValid() const;
    bool IsTouchBegan() const;
    bool IsTouchMove() const;
    bool IsTouchEnd() const;
    glm::vec3 GetTouchPosition() const;
    glm::vec3 GetTouchDeltaPosition() const;
    bool IsDoubleClick();
    void SaveLastTouchPos() {}

    // Pinch zoom with the first two touches.
    void DoModelScale();
    // Eases the orthographic size back into minScale..maxScale.
    void RebounceScale();
    // Reads the first touch's movement when exactly one touch is down; turns nothing.
    void DoModelRotate();
    // Pans by mouseDelta over this frame's time, then pushes the camera back into the box.
    void MoveCamByTouch();
    // Momentum pan by `delta`, decaying mouseDelta toward zero.
    void BounceCamByTouch(const glm::vec3& delta);
    // Pushes the camera back toward the world origin when its look-at point leaves the box.
    void BoundaryRestrictions();
    void BoundaryBounce(const glm::vec3& pos);
    // The plane through the world origin facing the camera.
    engine::Plane CreatePlane() const;
    // The camera's look-at point on `plane`.
    glm::vec3 ProjectDotOfCameraToPlane(const engine::Plane& plane) const;

    // Before everything that listens to its events.
    int UpdateOrder() const override { return updateorder::kTouchHub; }

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Ends the steering finger's touch with its finger-up; nothing when no finger steers.
    void EndSteering();
    // The scene's touch hub; it reads as absent once its object is gone.
    static inline engine::Ref<GlobalTouchManager3> instance_;
    // The stick's turn in a frame; true when the stick steers and no finger is read.
    bool StickStep(const engine::Input& input);
    // The stick's way (the controller's, else the keys'), at most 1 long.
    static glm::vec2 StickDirection(const engine::Input& input);
    void RaiseStickMove(const engine::Input& input, glm::vec2 position);

    // The finger whose down was raised and which steers until it lifts; none between touches.
    std::optional<int> steeringFinger_;
    // The stick steers (its down was raised), and where its finger was last raised, pixels.
    bool stickSteering_ = false;
    glm::vec2 stickPosition_{0.0f};
};

} // namespace game
