#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Layers.h"
#include "engine/core/SceneSystem.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class Component;
class Rigidbody;

// The scene's collision world (on Bullet): ray casts, trigger moments and rigid bodies. The
// program adds one to the scene before the scene is built (`scene.AddSystem(world)`);
// colliders and bodies add themselves while they are live, and components reach it with
// `scene().GetSystem<PhysicsWorld>()`.
//
// Each physics step (OnPhysicsWorldStep, after the components' OnPhysicsStep):
//   1. reads every collider's and body's placement from its transform (objects moved by code,
//      tweens or agents; kinematic bodies; static colliders whose object moved), its layer, its
//      fields, and kinematic switches made by writing Rigidbody::isKinematic;
//   2. steps the simulation by one fixed step;
//   3. writes the dynamic bodies' placement back to their transforms;
//   4. finds the pairs of colliders that started or stopped overlapping, at least one of them a
//      trigger and at least one with a Rigidbody, by their exact shapes (not their bounding
//      boxes), and raises OnTriggerExit, then OnTriggerEnter.
//
// A moment for colliders A and B goes to every live component of A's object and, when A's
// Rigidbody is on another object (A is on a child of the body), to that object's live
// components too, with B as the other collider; then the same for B. A is the one that has been
// in the world longer. An enter is raised once per pair until its exit. A collider that stops being live
// (disabled, its object deactivated or destroyed) leaves its pairs without exit moments. Callbacks may
// disable, deactivate, destroy and add freely: a moment is raised only while both colliders are live and only
// on live components, and new colliders take part from the next step.
//
// Rays meet the non-trigger colliders on the layers of the mask (bit 1 << layer of the
// collider's object), except those of objects being destroyed and those whose shape contains
// the ray's origin. They see placements as of the last step (or SyncTransforms). One exception
// to reading the layer at the cast: a kinematic body's solid collider moved by code onto a layer
// that no such collider had at the last step is met there only from the next step.
class PhysicsWorld final : public SceneSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Acceleration of dynamic bodies that use gravity, world units per second squared.
    // Default (0, -9.81, 0).
    glm::vec3 gravity() const;
    void SetGravity(const glm::vec3& gravity);

    // Colliders on layers a and b (0..31) neither touch nor raise trigger moments with each
    // other while the pair is ignored. Every pair of layers meets by default.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    // The closest non-trigger collider on the mask's layers along the ray, within maxDistance
    // (inclusive) of the origin. direction need not be unit length; a zero direction hits
    // nothing.
    std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      std::uint32_t layerMask = layers::kDefaultRaycastMask) const;
    // Every collider that Raycast could hit along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(glm::vec3 origin, glm::vec3 direction,
                                       float maxDistance = std::numeric_limits<float>::infinity(),
                                       std::uint32_t layerMask = layers::kDefaultRaycastMask) const;

    // Reads every placement from the transforms now (phase 1 of a step without the step), for
    // code that moves objects and casts rays against them before the next physics step.
    void SyncTransforms();

    // Live colliders and bodies in the world.
    std::size_t colliderCount() const;
    std::size_t bodyCount() const;

    void OnPhysicsWorldStep(float stepSeconds) override;
    void OnSceneUnload() override;

private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void BodyModeChanged(Rigidbody& body);
    glm::vec3 BodyVelocity(const Rigidbody& body) const;
    void SetBodyVelocity(Rigidbody& body, const glm::vec3& velocity);

    // Calls the protected moment of a component (PhysicsWorld is the component's friend).
    static void RaiseTriggerMoment(Component& receiver, Collider& other, bool enter);

    std::unique_ptr<Impl> impl_;
};

} // namespace engine
