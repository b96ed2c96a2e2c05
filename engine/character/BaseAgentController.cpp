/*
 * Steers a navigation agent either by input or along its own path; driving_ carries that choice
 * from frame to frame. OnUpdate lets HandleInput set the move direction, hands the step to Drive
 * or copies the agent's velocity and speed, then turns and animates. While the agent is active and
 * there is no input, velocity_ overwrites the move direction, so a derived HandleInput must set it
 * anew each frame, zero included, or the leftover value reads as input.
 */
#include "engine/character/BaseAgentController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/character/Heading.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"

namespace engine {

namespace {

glm::vec3 Flat(const glm::vec3& v) {
    return glm::vec3(v.x, 0.0f, v.z);
}

} // namespace

void BaseAgentController::Describe(FieldTable& table) {
    table.Float("speed", &BaseAgentController::speed).Optional();
    table.Float("acceleration", &BaseAgentController::acceleration).Optional();
    table.Float("angularSpeed", &BaseAgentController::angularSpeed).Optional();
    table.Float("crouchSpeedMultiplier", &BaseAgentController::crouchSpeedMultiplier).Optional();
}

void BaseAgentController::SetMoveDirection(const glm::vec3& direction) {
    moveDirection_ = ClampedDirection(direction);
}

bool BaseAgentController::isGrounded() const {
    NavMeshAgent* a = agent();
    return a != nullptr && a->isOnNavMesh();
}

float BaseAgentController::brakingRatio() const {
    // topSpeed_ stays 0 until the first update that finds an active agent; this test keeps that
    // from dividing by zero.
    if (topSpeed_ <= 0.0f) {
        return 0.0f;
    }
    return std::clamp(glm::length(Flat(velocity_)) / topSpeed_, 0.0f, 1.0f);
}

Animator* BaseAgentController::animator() const {
    return gameObject().GetComponent<Animator>();
}

void BaseAgentController::OnCreate() {
    agent_ = gameObject().GetComponent<NavMeshAgent>();
}

void BaseAgentController::OnUpdate() {
    HandleInput();
    const float dt = time().deltaTime;
    const bool input = glm::length(Flat(moveDirection_)) > 1e-4f;
    NavMeshAgent* a = agent();
    if (a != nullptr && a->isActiveAndEnabled()) {
        bool walking = a->hasPath() || a->pathPending();
        if (input) {
            // Keys take the character back from wherever the agent was sent.
            if (walking) {
                a->ResetPath();
            }
            driving_ = true;
        } else if (walking) {
            // Something sent the agent somewhere: it walks there by itself.
            driving_ = false;
        }
        if (driving_) {
            Drive(*a, input, dt);
        }
        // Tested again, not as an else, because Drive clears driving_ once the character rests;
        // the agent's own steering is then released in the same frame.
        if (!driving_) {
            a->isStopped = false;
            velocity_ = a->velocity();
            topSpeed_ = a->speed;
        }
        if (!input) {
            // While braking this keeps the facing: at 1.75 of 3.5 units per second the direction
            // has length 0.5.
            SetMoveDirection(topSpeed_ > 0.0f ? Flat(velocity_) / topSpeed_ : glm::vec3(0.0f));
        }
    } else {
        driving_ = false;
        velocity_ = glm::vec3(0.0f);
    }

    if (pause) {
        return;
    }
    if (driving_) {
        TurnToward(transform(), moveDirection_, angularSpeed, dt);
    }
    Animate();
}

void BaseAgentController::Drive(NavMeshAgent& a, bool input, float dt) {
    topSpeed_ = std::max(0.0f, speed) * (isCrouching ? std::clamp(crouchSpeedMultiplier, 0.0f, 1.0f) : 1.0f);
    glm::vec3 desired = input ? Flat(moveDirection_) * topSpeed_ : glm::vec3(0.0f);
    glm::vec3 change = desired - Flat(velocity_);
    float maxChange = std::max(0.0f, acceleration) * dt;
    float changeLength = glm::length(change);
    if (changeLength > maxChange) {
        // At acceleration 20 and a 0.02 s frame the limit is 0.4, so a start from rest toward 3.5
        // reaches 0.4 first. changeLength is above 0 here.
        change *= maxChange / changeLength;
    }
    velocity_ = Flat(velocity_) + change;
    if (!input && glm::length(velocity_) < 1e-3f) {
        // Come to rest: the agent is itself again.
        driving_ = false;
        velocity_ = glm::vec3(0.0f);
        return;
    }
    a.isStopped = true;
    // A frame of no length would divide by zero below.
    if (dt <= 0.0f) {
        return;
    }
    glm::vec3 before = a.transform().position();
    if (a.Move(velocity_ * dt)) {
        // An edge of the mesh may take part of the step: the velocity is what was achieved.
        velocity_ = Flat(a.transform().position() - before) / dt;
    }
}

} // namespace engine
