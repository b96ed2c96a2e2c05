/*
 * Turns one pointer, the first touch or else a stick or the axis keys, into down, move and up
 * events for handlers, and also zooms and pans the selected camera. OnUpdate offers the frame to
 * StickStep first, then reads the first touch, and ends with a zoom step where no branch has
 * returned early. steeringFinger_ and stickSteering_ record whose down is still open, and
 * EndSteering closes either with an up. mouseDelta carries the last movement from the event code
 * to the camera pan, which other code has to call.
 */
#include "input/GlobalTouchManager3.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Service.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"
#include "engine/time/Time.h"
#include "feedback/MyAudioHelper.h"

namespace game {
namespace {
const engine::Input& TouchInput() {
    return engine::Service<engine::Input>::Get();
}
} // namespace

void GlobalTouchManager3::Describe(engine::FieldTable& table) {
    table.Float("_minTimeToClick", &GlobalTouchManager3::_minTimeToClick).Optional();
    table.Float("_maxTimeToClick", &GlobalTouchManager3::_maxTimeToClick).Optional();
    table.Ref("selectedCam", &GlobalTouchManager3::selectedCam).Optional();
    // These two limits hold until a pinch gets past its first frame; DoModelScale then overwrites
    // them with its own constants.
    table.Float("minScale", &GlobalTouchManager3::minScale).Optional();
    table.Float("maxScale", &GlobalTouchManager3::maxScale).Optional();
    table.Float("scaleSpeed", &GlobalTouchManager3::scaleSpeed).Optional();
}

GlobalTouchManager3* GlobalTouchManager3::GetInstance() {
    return instance_.Get();
}

void GlobalTouchManager3::OnCreate() {
    instance_ = this;
}

void GlobalTouchManager3::OnDestroy() {
    // If another instance has registered itself since, its registration must survive this one's
    // destruction.
    if (instance_.Get() == this) {
        instance_ = nullptr;
    }
}

bool GlobalTouchManager3::IsTouchValid() const {
    const engine::Input& input = TouchInput();
    return input.touchCount() > 0 && !input.IsOverUi(input.touches().front());
}

// Needs at least one touch, as do the four methods after it: front() on an empty list is
// undefined. IsTouchValid checks the count first, so ask it before these.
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

// Call once per click, because each call changes the window. With fields of 0.1 and 0.5, a click
// at 2.0 opens the window 2.1 to 2.5. A call at 2.3 returns true; one at 2.05 is too early,
// returns false and moves the window to 2.15 to 2.55. Clearing it on success keeps a third click
// from pairing with the second.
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

glm::vec2 GlobalTouchManager3::StickDirection(const engine::Input& input) {
    glm::vec2 direction = input.stick();
    // The keys count only while the stick rests at exactly zero, and the keyboard service may be
    // absent.
    if (direction == glm::vec2(0.0f)) {
        if (const engine::Keyboard* keys = engine::Service<engine::Keyboard>::TryGet()) {
            direction = {keys->GetAxisRaw("Horizontal"), keys->GetAxisRaw("Vertical")};
        }
    }
    // Keeps diagonals no faster than straight moves: (1, 1) has length 1.41 and becomes (0.71,
    // 0.71), while a half-tilted (0.5, 0) stays as it is.
    float length = glm::length(direction);
    return length > 1.0f ? direction / length : direction;
}

void GlobalTouchManager3::RaiseStickMove(const engine::Input& input, glm::vec2 position) {
    // As a finger's move over the UI is no game input, a dialog over the play area takes none.
    if (input.IsOverUi(position)) {
        return;
    }
    // stickPosition_ changes only when a move is raised, so after a blocked stretch the next delta
    // covers the whole way from the last raised position.
    isTouchDown = true;
    mouseDelta = glm::vec3(position - stickPosition_, 0.0f);
    stickPosition_ = position;
    TouchMoveEvent.Raise(mouseDelta);
    TouchMoveEvent2.Raise({position.x, position.y, 0.0f});
}

// Plays the stick as a virtual finger pressed at the screen's centre and held at an offset from
// it. Returns true when the stick has used up the frame, so that OnUpdate skips the touches.
bool GlobalTouchManager3::StickStep(const engine::Input& input) {
    const glm::vec2 direction = StickDirection(input);
    const bool fingerOnScreen = input.touchCount() > 0;
    const glm::vec2 centre = glm::vec2(input.screenSize()) * 0.5f;
    if (stickSteering_) {
        // A real finger takes over from the stick: the stick's up is raised first, then false lets
        // OnUpdate handle that finger in the same frame. A released stick returns true, as nothing
        // is left to handle.
        if (direction == glm::vec2(0.0f) || fingerOnScreen) {
            EndSteering();
            return !fingerOnScreen;
        }
        RaiseStickMove(input, centre + direction * kStickReach);
        return true;
    }
    // An open finger down blocks the stick even when no touch is left; OnUpdate then raises the
    // missing up, and the stick can start on a later frame. Otherwise two downs would follow each
    // other.
    if (direction == glm::vec2(0.0f) || fingerOnScreen || steeringFinger_ || input.IsOverUi(centre)) {
        return false;
    }
    // Set before the down is raised, so that an EndSteering called from a handler finds it open.
    // Starting stickPosition_ at the centre makes the first delta exactly direction times
    // kStickReach.
    stickSteering_ = true;
    mouseDelta = glm::vec3(0.0f);
    stickPosition_ = centre;
    if (TouchDownEvent.HasHandlers()) {
        TouchDownEvent.Raise({centre.x, centre.y, 0.0f});
    }
    RaiseStickMove(input, centre + direction * kStickReach);
    return true;
}

void GlobalTouchManager3::OnUpdate() {
    const engine::Input& input = TouchInput();
    if (StickStep(input)) {
        RebounceScale();
        return;
    }
    // A finger that vanished without an Ended or Canceled phase still gets its up here.
    if (input.touchCount() == 0) {
        EndSteering();
        return;
    }
    const engine::Touch& touch = input.touches().front();
    // A press is judged where it went down, even when the finger moved on before this frame.
    const bool overUi =
        input.IsOverUi(touch.phase == engine::TouchPhase::Began ? touch.pressPosition : touch.position);
    const bool steering = steeringFinger_ == touch.fingerId;
    const bool singleOrPrimary = input.GetMouseButton(0) || input.touchCount() == 1;
    switch (touch.phase) {
    case engine::TouchPhase::Began:
        steeringFinger_.reset();
        // Leaving here, as in the other cases over the UI, also skips the zoom step below.
        if (overUi) {
            return;
        }
        mouseDelta = glm::vec3(0.0f);
        if (singleOrPrimary) {
            steeringFinger_ = touch.fingerId;
            // The down is where the finger pressed; moves that came before this frame follow
            // at once, from there, so the anchor never depends on how the events fell in frames.
            glm::vec2 press = touch.pressPosition;
            if (TouchDownEvent.HasHandlers()) {
                TouchDownEvent.Raise({press.x, press.y, 0.0f});
            }
            if (touch.position != press) {
                isTouchDown = true;
                mouseDelta = GetTouchDeltaPosition();
                TouchMoveEvent.Raise(mouseDelta);
                TouchMoveEvent2.Raise(GetTouchPosition());
            }
        }
        break;
    case engine::TouchPhase::Moved:
        if (overUi) {
            return;
        }
        if (steering && singleOrPrimary) {
            isTouchDown = true;
            mouseDelta = GetTouchDeltaPosition();
            TouchMoveEvent.Raise(mouseDelta);
            TouchMoveEvent2.Raise(GetTouchPosition());
        }
        break;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Canceled:
        // The steering ends wherever the finger lifts, over the UI too.
        if (steering) {
            EndSteering();
        }
        isTouchDown = false;
        if (overUi) {
            return;
        }
        break;
    case engine::TouchPhase::Stationary:
        if (overUi) {
            return;
        }
        // isTouchDown is set by a move, not by the press, so a finger that has not moved yet
        // raises nothing. After a move, a resting finger keeps repeating the last delta, not zero.
        if (steering && isTouchDown) {
            TouchMoveEvent.Raise(mouseDelta);
        }
        break;
    }

    // The zoom step, after the events.
    if (input.touchCount() >= 2) {
        DoModelScale();
    } else {
        RebounceScale();
    }
}

void GlobalTouchManager3::DoModelScale() {
    engine::Camera* camera = selectedCam.Get();
    const std::vector<engine::Touch>& touches = TouchInput().touches();
    if (!camera || touches.size() < 2) {
        return;
    }
    const engine::Touch& t0 = touches[0];
    const engine::Touch& t1 = touches[1];
    // The second finger's landing only sets the baseline. Without it, the first step would be
    // measured against the positions of an earlier pinch.
    if (t1.phase == engine::TouchPhase::Began) {
        oldTouch1 = t0;
        oldTouch2 = t1;
        MyAudioHelper::Sound(&MyAudioHelper::PlayClickCameraAudio);
        return;
    }
    if (t1.phase == engine::TouchPhase::Ended) {
        return;
    }
    float oldDistance = glm::distance(oldTouch1.position, oldTouch2.position);
    float newDistance = glm::distance(t0.position, t1.position);
    float size = camera->orthographicSize;
    // Spreading the fingers lowers the size, which zooms in.
    float target = size - (newDistance - oldDistance) / kPinchPixelsPerUnit;
    minScale = kPinchMinScale;
    maxScale = kPinchMaxScale;
    // A target at or below the minimum leaves the size alone, so the clamp only acts at the upper
    // end. The size then covers the fraction scaleSpeed of the way: from 10 towards 8 at 0.1 gives
    // 9.8.
    if (target > kPinchTargetMin) {
        target = std::clamp(target, kPinchTargetMin, kPinchTargetMax);
        camera->orthographicSize = size + (target - size) * scaleSpeed;
    }
    oldTouch1 = t0;
    oldTouch2 = t1;
}

// Eases a size outside the limits back by a fraction of the excess per call: 12 with a maximum of
// 10 and a speed of 0.1 becomes 11.8. Sizes within the limits stay untouched.
void GlobalTouchManager3::RebounceScale() {
    engine::Camera* camera = selectedCam.Get();
    if (!camera) {
        return;
    }
    float size = camera->orthographicSize;
    if (size > maxScale) {
        camera->orthographicSize = size + (maxScale - size) * scaleSpeed;
    } else if (size < minScale) {
        camera->orthographicSize = size + (minScale - size) * scaleSpeed;
    }
}

void GlobalTouchManager3::DoModelRotate() {
    if (TouchInput().touchCount() == 1) {
        // Turning the view by a finger is not part of this game; the movement is read and left.
        [[maybe_unused]] glm::vec3 delta = GetTouchDeltaPosition();
    }
}

namespace {
// Camera forward plus camera up, flattened onto the ground (not normalised): the pan's
// direction for a vertical finger movement.
glm::vec3 FlatForwardUp(const engine::Transform& t) {
    // Adding up keeps the direction usable at steep angles. Looking straight down, forward has no
    // ground part but up does; at 45 degrees both give 0.71, so the sum is 1.41 long.
    glm::vec3 p = t.forward() + t.up();
    p.y = 0.0f;
    return p;
}
} // namespace

void GlobalTouchManager3::MoveCamByTouch() {
    engine::Camera* camera = selectedCam.Get();
    if (!camera || glm::length(mouseDelta) < kPanDeadZone) {
        return;
    }
    engine::Transform& t = camera->transform();
    float dt = time().deltaTime;
    // The camera moves against the finger, so the scene seems to follow it. Each axis has its own
    // dead zone, which keeps a nearly straight drag from drifting sideways.
    if (std::abs(mouseDelta.x) > kPanDeadZone) {
        t.SetPosition(t.position() - t.right() * mouseDelta.x * dt);
    }
    if (std::abs(mouseDelta.y) > kPanDeadZone) {
        t.SetPosition(t.position() - FlatForwardUp(t) * mouseDelta.y * dt);
    }
    BoundaryRestrictions();
}

void GlobalTouchManager3::BounceCamByTouch(const glm::vec3& delta) {
    engine::Camera* camera = selectedCam.Get();
    if (!camera || glm::length(delta) < kPanDeadZone) {
        return;
    }
    float dt = time().deltaTime;
    // Fades the stored movement: a dt of 0.05 takes off a tenth. The cap stops a frame longer than
    // half a second from reversing its sign. As delta is a reference, a caller passing mouseDelta
    // itself pans by the faded value.
    mouseDelta = mouseDelta + (glm::vec3(0.0f) - mouseDelta) * std::min(1.0f, 2.0f * dt);
    engine::Transform& t = camera->transform();
    if (std::abs(delta.x) > kPanDeadZone) {
        t.SetPosition(t.position() - t.right() * delta.x * kMomentumGain * dt);
    }
    if (std::abs(delta.y) > kPanDeadZone) {
        t.SetPosition(t.position() - FlatForwardUp(t) * delta.y * kMomentumGain * dt);
    }
}

void GlobalTouchManager3::BoundaryRestrictions() {
    engine::Camera* camera = selectedCam.Get();
    if (!camera) {
        return;
    }
    // Tests the point the camera looks at, not the camera's position. It is taken once, so a point
    // past both the x and z maximum gets two pushes, even if the first would have sufficed.
    glm::vec3 p = ProjectDotOfCameraToPlane(CreatePlane());
    const engine::Transform& t = camera->transform();
    // Each test on its own: one frame may push back up to four times.
    if (p.x <= kBoundaryMinX) {
        BoundaryBounce(t.position());
    }
    if (p.x >= kBoundaryMaxX) {
        BoundaryBounce(t.position());
    }
    if (p.z <= kBoundaryMinZ) {
        BoundaryBounce(t.position());
    }
    if (p.z >= kBoundaryMaxZ) {
        BoundaryBounce(t.position());
    }
}

void GlobalTouchManager3::BoundaryBounce(const glm::vec3& pos) {
    engine::Camera* camera = selectedCam.Get();
    // At the origin itself there is no direction toward it.
    if (!camera || pos == glm::vec3(0.0f)) {
        return;
    }
    engine::Transform& t = camera->transform();
    // Steps towards the origin but keeps the height, so the ground part is shorter than
    // kBoundaryStep: from (3, 4, 0) the direction is (-0.6, -0.8, 0), and x changes by 0.6 of the
    // step.
    glm::vec3 n = glm::normalize(glm::vec3(0.0f) - pos);
    glm::vec3 q = t.position() + kBoundaryStep * n;
    t.SetPosition({q.x, pos.y, q.z});
}

engine::Plane GlobalTouchManager3::CreatePlane() const {
    const engine::Camera* camera = selectedCam.Get();
    glm::vec3 forward = camera ? camera->transform().forward() : glm::vec3(0.0f, 0.0f, 1.0f);
    return engine::Plane(-glm::normalize(forward), glm::vec3(0.0f));
}

glm::vec3 GlobalTouchManager3::ProjectDotOfCameraToPlane(const engine::Plane& plane) const {
    const engine::Camera* camera = selectedCam.Get();
    if (!camera) {
        return glm::vec3(0.0f);
    }
    const engine::Transform& t = camera->transform();
    // The plane from CreatePlane faces the camera squarely, so its distance is also the length
    // along the view. From (5, 10, -10), looking 45 degrees down towards +z, the distance is 14.14
    // and the point is (5, 0, 0).
    return t.position() + t.forward() * std::abs(plane.GetDistanceToPoint(t.position()));
}

// Closes an open down, so that its handlers are not left waiting for an up from a later update.
void GlobalTouchManager3::OnDisable() {
    EndSteering();
}

void GlobalTouchManager3::EndSteering() {
    // The one place a finger-up is raised: once for the finger (or the stick) whose down was
    // raised.
    if (!steeringFinger_ && !stickSteering_) {
        return;
    }
    // The state is cleared before the event, so a handler that leads back here returns at the
    // check above instead of raising a second up.
    steeringFinger_.reset();
    stickSteering_ = false;
    isTouchDown = false;
    TouchUpEvent.Raise();
}

} // namespace game
