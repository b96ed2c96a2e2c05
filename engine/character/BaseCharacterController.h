#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"

namespace engine {

class Animator;
class Rigidbody;

// The base of steered characters: it moves its object over the ground along moveDirection at
// the configured speed, acceleration and turning rate, keeps the grounded state and velocity,
// and gives derived controllers two hooks. Every frame it calls HandleInput, then, unless
// paused, turns the character toward its move direction and calls Animate. The movement itself
// runs in the physics steps: with a dynamic Rigidbody on the object it sets the body's
// horizontal velocity (gravity and collisions do the rest); with a kinematic body it leaves the
// object alone (something else, a tween, carries it); without a body it moves the transform and
// keeps it on the "Default" ground below.
class BaseCharacterController : public Component {
public:
    // Top speed over the ground, world units per second. [Limit: >= 0]
    float speed = 6.0f;
    // How fast the speed rises toward the desired velocity, units per second squared. [Limit: > 0]
    float acceleration = 60.0f;
    // How fast it falls when the move direction is shorter, units per second squared. [Limit: > 0]
    float deceleration = 40.0f;
    // Turning rate toward the move direction, degrees per second. [Limit: >= 0]
    float angularSpeed = 720.0f;
    // How far below the feet ground still counts as under them, world units. [Limit: >= 0]
    float groundProbe = 0.25f;
    // While paused the character neither turns nor animates (input is still handled).
    bool pause = false;
    // The crouch state the animator reads; nothing in the game sets it.
    bool isCrouching = false;

    static void Describe(FieldTable& table);

    // The desired direction of travel in world space; longer vectors are clamped to length 1.
    const glm::vec3& moveDirection() const { return moveDirection_; }
    void SetMoveDirection(const glm::vec3& direction);

    bool isGrounded() const { return grounded_; }
    glm::vec3 velocity() const { return velocity_; }
    Animator* animator() const;

protected:
    virtual void HandleInput() {}
    virtual void Animate() {}

    void OnUpdate() override;
    void OnPhysicsStep() override;

private:
    void Move(float stepSeconds);

    glm::vec3 moveDirection_{0.0f};
    glm::vec3 velocity_{0.0f};
    bool grounded_ = false;
};

} // namespace engine
