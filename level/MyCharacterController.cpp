/*
 * Steers the leader from touch events and switches between walking and climbing. HandleInput looks
 * for a building ahead and stores what it finds; TouchMove2 reads that to decide whether a drag
 * steers, starts a climb or feeds MoveClimbing. MoveClimbing turns drag time into calls on
 * ZombiesControl, and ReduceCallback, handed over with the downward ones, returns the leader to
 * walking. Animate only passes the resulting motion on to the animator.
 */
#include "level/MyCharacterController.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "input/GlobalTouchManager3.h"
#include "level/ClimbBuildingScript.h"
#include "level/MyPlayerControl.h"
#include "level/ZombiesControl.h"

namespace game {
namespace {
// An upward drag longer than this, in pixels, starts the climb at a building.
constexpr float kClimbStartPixels = 10.0f;
// The forward ray that finds a building: from this high above the feet, this long.
constexpr float kClimbRayRise = 0.5f;
constexpr float kClimbRayLength = 1.5f;
constexpr float kAnimatorDamp = 0.1f;
} // namespace

void MyCharacterController::Describe(engine::FieldTable& table) {
    BaseCharacterController::Describe(table);
    table.Ref("zombiesControl", &MyCharacterController::zombiesControl);
    table.Ref("myPlayerControl", &MyCharacterController::myPlayerControl);
}

void MyCharacterController::OnStart() {
    GlobalTouchManager3::TouchDownEvent.Subscribe(*this, &MyCharacterController::TouchDown);
    GlobalTouchManager3::TouchMoveEvent2.Subscribe(*this, &MyCharacterController::TouchMove2);
    GlobalTouchManager3::TouchUpEvent.Subscribe(*this, &MyCharacterController::TouchUp);
    subscribed_ = true;
}

void MyCharacterController::OnDestroy() {
    // Without a completed OnStart there is nothing to unsubscribe.
    if (!subscribed_) {
        return;
    }
    GlobalTouchManager3::TouchDownEvent.Unsubscribe(*this, &MyCharacterController::TouchDown);
    GlobalTouchManager3::TouchMoveEvent2.Unsubscribe(*this, &MyCharacterController::TouchMove2);
    GlobalTouchManager3::TouchUpEvent.Unsubscribe(*this, &MyCharacterController::TouchUp);
    subscribed_ = false;
}

void MyCharacterController::TouchDown(glm::vec3 position) {
    touchDownPoint = position;
}

void MyCharacterController::TouchMove2(glm::vec3 position) {
    touchOffset = position - touchDownPoint;
    // Tested before the building check, so a climb goes on even if the ray no longer finds the
    // building.
    if (isClimbing) {
        // The sign is taken from the touch-down point, not from the last position: a finger that
        // went 40 pixels up and came back to 30 still climbs up.
        if (touchOffset.y > 0.0f) {
            MoveClimbing(true);
        } else if (touchOffset.y < 0.0f) {
            MoveClimbing(false);
        }
        SetMoveDirection(glm::vec3(0.0f));
        return;
    }
    if (isInClimberPosition && touchOffset.y > kClimbStartPixels) {
        isClimbing = true;
        SetMoveDirection(glm::vec3(0.0f));
        if (MyPlayerControl* player = myPlayerControl.Get()) {
            engine::GameObject& body = player->gameObject();
            if (auto* rigidbody = body.GetComponent<engine::Rigidbody>()) {
                // Kinematic keeps physics forces from moving the leader during the walk and the
                // climb; ReduceCallback undoes it.
                rigidbody->SetKinematic(true);
            }
            if (ClimbBuildingScript* building = climbBuildingScript.Get(); building && building->startPoint) {
                // The handle is kept so that StopFootWalk can end the walk before its 0.6 s are
                // over.
                footWalk_ = scene().tweens().MoveTo(body, building->startPoint->transform().position(), 0.6f);
            }
        }
    }
    SetMoveDirection(glm::vec3(touchOffset.x, 0.0f, touchOffset.y));
}

// Lifting the finger stops the walking but leaves isClimbing alone, so the next touch continues
// the climb from a new anchor.
void MyCharacterController::TouchUp() {
    touchOffset = glm::vec3(0.0f);
    touchDownPoint = glm::vec3(0.0f);
    SetMoveDirection(glm::vec3(0.0f));
}

void MyCharacterController::HandleInput() {
    engine::PhysicsWorld* world = scene().GetSystem<engine::PhysicsWorld>();
    if (!world) {
        isInClimberPosition = false;
        return;
    }
    glm::vec3 origin = transform().position() + glm::vec3(0.0f, kClimbRayRise, 0.0f);
    // The ray runs along world +Z whichever way the character faces, and the mask limits it to the
    // climber layer.
    auto hit =
        world->Raycast(origin, glm::vec3(0.0f, 0.0f, 1.0f), kClimbRayLength, 1u << engine::layers::kClimber);
    if (!hit || !hit->collider) {
        isInClimberPosition = false;
        return;
    }
    isInClimberPosition = true;
    // The script is looked up on the parent of the collider that was hit, not on the collider's
    // own object.
    if (engine::Transform* parent = hit->collider->transform().parent()) {
        climbBuildingScript = parent->gameObject().GetComponent<ClimbBuildingScript>();
    }
}

void MyCharacterController::Animate() {
    engine::Animator* anim = animator();
    if (!anim) {
        return;
    }
    float dt = time().deltaTime;
    // The move direction in the character's own space: x to the right, z forward.
    glm::vec3 local = glm::inverse(transform().rotation()) * moveDirection();
    anim->SetFloat("Forward", local.z, kAnimatorDamp, dt);
    // The angle is 0 straight ahead and about 1.57 directly to the right; with no movement
    // atan2(0, 0) also gives 0.
    anim->SetFloat("Turn", std::atan2(local.x, local.z), kAnimatorDamp, dt);
    anim->SetBool("OnGround", isGrounded());
    anim->SetBool("Crouch", isCrouching);
    if (!isGrounded()) {
        anim->SetFloat("Jump", velocity().y, kAnimatorDamp, dt);
    }
    // Only the fraction of the cycle counts, shifted by 0.2: a time of 1.9 becomes 0.1 and a time
    // of 0.4 becomes 0.6.
    float cycle = std::fmod(anim->normalizedTime(0) + 0.2f, 1.0f);
    // fmod keeps the sign of its input, so a negative time has to be moved back into 0 to 1.
    if (cycle < 0.0f) {
        cycle += 1.0f;
    }
    if (isGrounded()) {
        // The sign tells the two halves of the run cycle apart: 0.1 gives plus local.z, 0.6 gives
        // minus. It is set without damping, so the change of sign is not smoothed.
        anim->SetFloat("JumpLeg", local.z * (cycle < 0.5f ? 1.0f : -1.0f));
    }
}

void MyCharacterController::MoveClimbing(bool up) {
    float dt = time().deltaTime;
    ZombiesControl* control = zombiesControl.Get();
    ClimbBuildingScript* building = climbBuildingScript.Get();
    if (up) {
        // Steps depend on frame time, not on drag length. At 0.02 s a frame each call adds 0.4, so
        // the third reaches 1.2 and sends one climber; the surplus 0.2 is dropped by the reset.
        climberDelta += 20.0f * dt;
        if (climberDelta >= 1.0f) {
            climberDelta = 0.0f;
            if (control && building) {
                control->AddClimber(*building);
            }
        }
    } else {
        // Down works on the same accumulator at half the rate, so upward progress is used up
        // first: 0.8 takes about four calls of 0.02 s to cancel.
        climberDelta += -10.0f * dt;
        if (climberDelta <= -1.0f && control && building) {
            control->ReduceClimber(*building, [this] { ReduceCallback(); });
        }
    }
}

void MyCharacterController::ReduceCallback() {
    if (MyPlayerControl* player = myPlayerControl.Get()) {
        engine::GameObject& body = player->gameObject();
        if (auto* rigidbody = body.GetComponent<engine::Rigidbody>()) {
            rigidbody->SetKinematic(false);
        }
        if (ClimbBuildingScript* building = climbBuildingScript.Get(); building && building->startPoint) {
            // Puts the leader at the building's foot, wherever the climb had left it.
            body.transform().SetPosition(building->startPoint->transform().position());
        }
    }
    if (ZombiesControl* control = zombiesControl.Get()) {
        control->SetAllAgentEnable();
    }
    // Both flags go back to walking. HandleInput raises the first again while the building is
    // still ahead, so a new upward drag can start another climb.
    isInClimberPosition = false;
    isClimbing = false;
}

} // namespace game
