/*
 * Adds keyboard input, a fixed target point and animator values to BaseAgentController. OnUpdate
 * runs the base update first, then sends the agent to p2 when N is pressed and marks that point.
 * HandleInput sets the move direction and the crouch flag, which Animate passes on to the
 * animator. Move1, Move2 and Move3 are different uses of the smoothed axes, of which HandleInput
 * calls Move3; Probe supplies Move2 and Move3 with a nearby point on the navigation mesh.
 */
#include "samples/MyAgentController.h"

#include <cmath>
#include <optional>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/input/Keyboard.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/render/DebugDraw.h"

namespace game {

namespace {

const engine::Keyboard* Keys() {
    return engine::Service<engine::Keyboard>::TryGet();
}

glm::vec3 SmoothedInput() {
    // A missing keyboard reads as no input, so callers need no check of their own.
    const engine::Keyboard* keys = Keys();
    return keys ? glm::vec3(keys->GetAxis("Horizontal"), 0.0f, keys->GetAxis("Vertical")) : glm::vec3(0.0f);
}

} // namespace

void MyAgentController::Describe(engine::FieldTable& table) {
    // The base class describes its own fields; without this call they would be left out of the
    // table.
    BaseAgentController::Describe(table);
    table.Ref("playerCamera", &MyAgentController::playerCamera).Optional();
    table.Vec3("p2", &MyAgentController::p2).Optional();
}

void MyAgentController::OnUpdate() {
    BaseAgentController::OnUpdate();
    engine::NavMeshAgent* walker = agent();
    const engine::Keyboard* keys = Keys();
    if (walker != nullptr && keys != nullptr && keys->GetKeyDown(engine::Key::N)) {
        walker->SetDestination(p2);
    }
    if (walker != nullptr && walker->isOnOffMeshLink()) {
        engine::LogLine("isOnOffMeshLink");
    }
    // A zero p2 counts as unset for the marker only; N still sends the agent there.
    if (p2 != glm::vec3(0.0f)) {
        if (auto* draw = engine::Service<engine::DebugDraw>::TryGet()) {
            draw->DrawWireSphere(p2, kMarkRadius, engine::debugcolors::kWhite);
        }
    }
}

void MyAgentController::HandleInput() {
    const engine::Keyboard* keys = Keys();
    if (keys == nullptr) {
        // Both values are cleared so that input from an earlier frame does not linger.
        SetMoveDirection(glm::vec3(0.0f));
        isCrouching = false;
        return;
    }
    SetMoveDirection(glm::vec3(keys->GetAxisRaw("Horizontal"), 0.0f, keys->GetAxisRaw("Vertical")));
    isCrouching = keys->GetKey(engine::Key::C);
    Move3();
}

// Looks one frame's step ahead along the input for a mesh point within kProbeReach. As a side
// effect drawPoint takes the probed position, even when no mesh is found there; input below the
// dead zone leaves it unchanged.
std::optional<glm::vec3> MyAgentController::Probe() {
    glm::vec3 input = SmoothedInput();
    // The dot product is the squared length, so it is compared with a squared limit and needs no
    // root.
    if (glm::dot(input, input) < kDeadZoneSquared) {
        return std::nullopt;
    }
    drawPoint = transform().position() + input * time().deltaTime * kProbeSpeed;
    const engine::NavigationSystem* navigation = scene().GetSystem<engine::NavigationSystem>();
    if (navigation == nullptr) {
        return std::nullopt;
    }
    std::optional<engine::NavMeshHit> hit =
        navigation->SamplePosition(drawPoint, kProbeReach, engine::navareas::kAllAreas);
    if (!hit) {
        return std::nullopt;
    }
    return hit->position;
}

// Moves nothing itself: it updates drawPoint through Probe and logs when the mesh point found is
// closer than kSameSpot.
void MyAgentController::Move3() {
    std::optional<glm::vec3> point = Probe();
    if (point && glm::distance(*point, transform().position()) < kSameSpot) {
        engine::LogLine("A2");
    }
}

// Uses the opposite test to Move3 and sets the position directly instead of giving the agent a
// destination; steps shorter than kSameSpot are skipped.
void MyAgentController::Move2() {
    std::optional<glm::vec3> point = Probe();
    if (point && glm::distance(*point, transform().position()) >= kSameSpot) {
        transform().SetPosition(*point);
    }
}

// The target is the current position plus the axes, so repeated calls keep it just ahead, and
// without input it is the object's own place.
void MyAgentController::Move1() {
    if (engine::NavMeshAgent* walker = agent()) {
        walker->SetDestination(transform().position() + SmoothedInput());
    }
}

void MyAgentController::Animate() {
    engine::Animator* anim = animator();
    if (anim == nullptr) {
        return;
    }
    const float dt = time().deltaTime;
    // The inverse rotation takes the direction into the object's own axes, where z points ahead
    // and x sideways.
    glm::vec3 local = glm::inverse(transform().rotation()) * moveDirection();
    anim->SetFloat("Forward", local.z * brakingRatio(), kDampSeconds, dt);
    // The angle from straight ahead in radians, signed by side: a local direction of (1, 0, 0)
    // gives about 1.57 and (0, 0, 1) gives 0.
    anim->SetFloat("Turn", std::atan2(local.x, local.z), kDampSeconds, dt);
    anim->SetBool("OnGround", isGrounded());
    anim->SetBool("Crouch", isCrouching);
    // Jump is written only in the air, so landing does not overwrite it with a ground value.
    if (!isGrounded()) {
        anim->SetFloat("Jump", velocity().y, kDampSeconds, dt);
    }
}

} // namespace game
