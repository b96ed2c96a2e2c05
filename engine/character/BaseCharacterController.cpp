/*
 * Moves a character on two clocks: each frame OnUpdate takes input, turns and animates, while each
 * physics step Move applies the last move direction set. velocity_ carries over from step to step,
 * so speed builds up gradually, and grounded_ is refreshed only by the ground ray in Move. Setting
 * pause stops the turning and animation but not the movement, which goes on along the stored
 * direction.
 */
#include "engine/character/BaseCharacterController.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/character/Heading.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void BaseCharacterController::Describe(FieldTable& table) {
    table.Float("speed", &BaseCharacterController::speed).Optional();
    table.Float("acceleration", &BaseCharacterController::acceleration).Optional();
    table.Float("deceleration", &BaseCharacterController::deceleration).Optional();
    table.Float("angularSpeed", &BaseCharacterController::angularSpeed).Optional();
    table.Float("groundProbe", &BaseCharacterController::groundProbe).Optional();
}

void BaseCharacterController::SetMoveDirection(const glm::vec3& direction) {
    moveDirection_ = ClampedDirection(direction);
}

Animator* BaseCharacterController::animator() const {
    return gameObject().GetComponent<Animator>();
}

void BaseCharacterController::OnUpdate() {
    HandleInput();
    if (pause) {
        return;
    }
    TurnToward(transform(), moveDirection_, angularSpeed, time().deltaTime);
    Animate();
}

void BaseCharacterController::OnPhysicsStep() {
    Move(time().fixedDeltaTime);
}

void BaseCharacterController::Move(float step) {
    Rigidbody* body = gameObject().GetComponent<Rigidbody>();
    // A kinematic body returns before the ray is cast, so grounded_ keeps its last value.
    if (body && body->isKinematic) {
        velocity_ = glm::vec3(0.0f);
        return;
    }
    PhysicsWorld* world = scene().GetSystem<PhysicsWorld>();

    // Horizontal velocity toward the desired one, within the acceleration limits.
    glm::vec3 desired = glm::vec3(moveDirection_.x, 0.0f, moveDirection_.z) * speed;
    glm::vec3 horizontal(velocity_.x, 0.0f, velocity_.z);
    glm::vec3 change = desired - horizontal;
    // Only the speeds are compared, so a reversal at full speed uses acceleration. At 60 and a
    // 0.02 s step that allows a change of 1.2, reaching 6 from rest in about five steps.
    float rate = glm::length(desired) >= glm::length(horizontal) ? acceleration : deceleration;
    float maxChange = rate * step;
    float changeLength = glm::length(change);
    if (changeLength > maxChange) {
        change *= maxChange / changeLength;
    }
    horizontal += change;

    // Ground under the feet (the object's position is at its feet).
    Transform& t = transform();
    glm::vec3 position = t.position();
    std::optional<RaycastHit> ground;
    if (world) {
        constexpr float kRise = 0.5f;
        // Starting 0.5 above the feet finds ground they have sunk into; the default length of 0.75
        // then reaches 0.25 below them.
        ground = world->Raycast(position + glm::vec3(0, kRise, 0), glm::vec3(0, -1, 0), kRise + groundProbe,
                                1u << layers::kDefault);
    }
    grounded_ = ground.has_value();

    if (body) {
        glm::vec3 current = body->velocity();
        // The body's own vertical speed is kept, or gravity would be undone every step.
        body->SetVelocity(glm::vec3(horizontal.x, current.y, horizontal.z));
        velocity_ = glm::vec3(horizontal.x, current.y, horizontal.z);
        return;
    }
    // Without a body: slide over the ground and fall where there is none.
    float vertical = grounded_ ? 0.0f : velocity_.y - 9.81f * step;
    velocity_ = glm::vec3(horizontal.x, vertical, horizontal.z);
    position += velocity_ * step;
    if (grounded_ && ground) {
        // Height follows the ground here, since the vertical speed is 0.
        position.y = ground->point.y;
    }
    t.SetPosition(position);
}

} // namespace engine
