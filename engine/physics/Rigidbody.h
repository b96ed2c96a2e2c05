#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class FieldTable;
class PhysicsWorld;

// How Rigidbody::AddForce applies what it is given.
enum class ForceMode {
    // A force in newtons, acting through the next physics step: the velocity changes by
    // force / mass * step. Forces added again before every step act continuously.
    Force,
    // An impulse in newton-seconds, given at the next physics step: the velocity changes by
    // impulse / mass at once.
    Impulse,
};

// Makes its object a body of the scene's PhysicsWorld; the colliders on the object and on its
// children (those without a Rigidbody of their own) are its shape. It is in the world exactly
// while it is live.
//
// A kinematic body follows its transform: whatever moves the object (game code, tweens,
// navigation agents) moves the body at the next physics step, and it pushes dynamic bodies
// without being pushed. A dynamic body falls with gravity, collides with every other
// non-trigger collider, and the world writes its placement back to the transform after each
// step; moving its transform from code places it there (the velocity stays).
//
// Game code switches the mode with SetKinematic (writing isKinematic works too, from the next
// step on); a body switched to dynamic starts at rest, whatever it moved like before.
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    // Mass of a dynamic body, kilograms. [Limit: > 0]
    float mass = 1.0f;
    // Follows its transform instead of being simulated.
    bool isKinematic = false;
    // Whether the world's gravity pulls the body while it is dynamic.
    bool useGravity = true;
    // Keeps the body's rotation: contacts never turn it.
    bool freezeRotation = false;
    // Linear drag, per second: every step scales the velocity by 1 / (1 + drag * step).
    // [Limit: >= 0]
    float drag = 0.0f;

    // The fields above, all optional.
    static void Describe(FieldTable& table);

    // World units per second. A kinematic body reports what SetVelocity last gave it.
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    // Switches between kinematic and dynamic at once; a body that becomes dynamic starts with
    // zero velocity.
    void SetKinematic(bool kinematic);
    // Places the object at a world position; the body follows at the next physics step.
    void MovePosition(const glm::vec3& position);
    // Pushes a dynamic body through its centre of mass. What is added between two physics steps
    // adds up and acts in the next one (a frame without a step passes it on to the next frame's).
    // Kinematic bodies and bodies not in a world are not pushed: the call does nothing.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    // The world this body is in and its slot there; nullptr / -1 while it is not in one.
    PhysicsWorld* world_ = nullptr;
    std::int32_t slot_ = -1;
    // The velocity while the body is kinematic or not in a world, world units per second.
    glm::vec3 velocity_{0.0f};
    // What AddForce gathered for the next physics step: newtons and newton-seconds.
    glm::vec3 pendingForce_{0.0f};
    glm::vec3 pendingImpulse_{0.0f};
};

} // namespace engine
