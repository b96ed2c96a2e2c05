#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"

namespace engine {

class Animator;
class NavMeshAgent;

// The base of characters that walk on the navigation mesh through the NavMeshAgent on their
// object (found when the component is created), steered by a derived controller's input. Every
// frame, in OnUpdate, it calls HandleInput, then:
//
// - With a move direction (input), the controller drives: it forgets the agent's destination,
//   holds the agent's own steering (isStopped) and moves the agent over the mesh along the move
//   direction at `speed` (times crouchSpeedMultiplier while crouching), rising and falling
//   within `acceleration`, turning the object toward the direction at `angularSpeed`. Let go,
//   it brakes to a stop the same way.
// - Without input, the agent walks to its destination (if something set one) on its own, and
//   the move direction follows the agent's velocity, so that the animation shows the walk.
//
// Then, unless paused, it calls Animate. Derived controllers that override OnUpdate call this
// one first.
class BaseAgentController : public Component {
public:
    // Top speed when driven by input, world units per second. [Limit: >= 0]
    float speed = 3.5f;
    // How fast the driven speed rises and falls, world units per second squared. [Limit: > 0]
    float acceleration = 20.0f;
    // Turning rate toward the move direction when driven, degrees per second. [Limit: >= 0]
    float angularSpeed = 720.0f;
    // Share of `speed` while crouching. [Limit: 0..1]
    float crouchSpeedMultiplier = 0.5f;
    // While paused the character neither turns nor animates (input is still handled).
    bool pause = false;
    // Set by the derived controller's input; slows the driven speed, and the animator shows it.
    bool isCrouching = false;

    static void Describe(FieldTable& table);

    // The desired direction of travel in world space; longer vectors are clamped to length 1.
    const glm::vec3& moveDirection() const { return moveDirection_; }
    void SetMoveDirection(const glm::vec3& direction);

    // The agent stands on the navigation mesh.
    bool isGrounded() const;
    // World units per second: the driven velocity, or the agent's own while it walks.
    glm::vec3 velocity() const { return velocity_; }
    // The share of the top speed the character moves at now: 1 at full speed, falling to 0 as
    // it brakes to a stop. [0..1]
    float brakingRatio() const;
    NavMeshAgent* agent() const { return agent_.Get(); }
    Animator* animator() const;

protected:
    virtual void HandleInput() {}
    virtual void Animate() {}

    void OnCreate() override;
    void OnUpdate() override;

private:
    void Drive(NavMeshAgent& agent, bool input, float deltaSeconds);

    Ref<NavMeshAgent> agent_;
    glm::vec3 moveDirection_{0.0f};
    glm::vec3 velocity_{0.0f};
    float topSpeed_ = 0.0f;
    bool driving_ = false;
};

} // namespace engine
