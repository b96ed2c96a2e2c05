#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"
#include "engine/nav/NavMeshPath.h"

namespace engine {

class NavigationSystem;

// A character that walks over the navigation mesh toward its destination: crowd members, the
// navigation test movers. Game code sets the destination and the speed (any time, as often as
// every frame); the scene's NavigationSystem moves the agent in its frame motion, after
// OnUpdate, and writes the object's Transform: the position on the mesh, and the rotation
// turned toward the velocity at angularSpeed.
//
// - Speed 0 (or isStopped) stops the agent at once where it is: its velocity is never above its
//   speed. The destination stays, so it runs on when the speed rises. Rising speed follows the
//   acceleration.
// - A near destination in a straight walkable line is reached by steering over the mesh with no
//   global plan: setting such a destination every frame costs next to nothing and pathPending()
//   stays false. A far one (across a gap, around walls) is planned once; see NavigationSystem.
// - When the component is enabled the agent is placed on the mesh where its object stands
//   (within twice its radius plus 0.5 across and its height up or down); when disabled it is not
//   moved, does not push others and forgets its destination and route.
// - Moving the object from outside (a tween, a direct set) places the agent where it was put.
class NavMeshAgent : public Component {
public:
    // Top speed, world units per second; 0 stops the agent where it is. [Limit: >= 0]
    float speed = 3.5f;
    // How fast the velocity may change, world units per second squared. [Limit: > 0]
    float acceleration = 8.0f;
    // Turning rate of the object toward the velocity, degrees per second. [Limit: >= 0]
    float angularSpeed = 120.0f;
    // The agent stops this far short of its destination, world units. [Limit: >= 0]
    float stoppingDistance = 0.0f;
    // Radius of the agent's body for keeping apart from neighbours, world units. [Limit: > 0]
    float radius = 0.5f;
    // Height of the agent, world units; also how far up or down it looks for the mesh. [Limit: > 0]
    float height = 2.0f;
    // Areas the agent may walk on: bit (1 << area) per area, -1 for all. [Limit: areas 0..15]
    std::int32_t areaMask = -1;
    // Slow down toward the destination so as to stop on it within the acceleration; without it
    // the agent runs at full speed up to the point and halts there.
    bool autoBraking = true;
    // How strongly neighbours push this agent away (0: never pushed, 1: as usual). [Limit: >= 0]
    float separationWeight = 1.0f;
    // While set the agent holds still as at speed 0 and keeps its destination.
    bool isStopped = false;

    static void Describe(FieldTable& table);

    // Sets where the agent walks to. False (and nothing changes) when the component is not live
    // or the agent is not on a mesh.
    bool SetDestination(const glm::vec3& target);
    // The last destination set; the agent's own position when it has none.
    glm::vec3 destination() const;
    // Forgets the destination and the route; the agent comes to a halt.
    void ResetPath();
    // Places the agent on the mesh point nearest `position` (within its placement reach) and
    // keeps its destination. False when no mesh is there; the agent then stays.
    bool Warp(const glm::vec3& position);
    // Moves the agent by `offset` (world units) over the mesh now, as a direct step of its own
    // (the keyboard movers): it slides along the mesh's edges, follows the surface height and
    // keeps its destination, whose route is decided again from the new place. False (and the
    // agent stays) when the component is not live or the agent is not on a mesh.
    bool Move(const glm::vec3& offset);

    // World units per second.
    glm::vec3 velocity() const;
    // Along the route to the destination, world units; 0 without a destination.
    float remainingDistance() const;
    // The agent has a route to its destination (straight or planned).
    bool hasPath() const;
    // A path search has been asked for and not made yet.
    bool pathPending() const;
    NavPathStatus pathStatus() const;
    // The point the agent is heading for now: the next corner of its route, or its destination.
    glm::vec3 steeringTarget() const;
    bool isOnNavMesh() const;
    // Whether the agent is crossing an off-mesh link (a jump between two places the mesh does
    // not join). The meshes built here carry no such links, so this stays false; the test
    // movers report it for checking the mesh.
    bool isOnOffMeshLink() const { return false; }
    // Path searches made for this agent since it was enabled (a diagnostic for tests and tools).
    int planCount() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

    bool registered() const { return system_ != nullptr && slot_ != kNoSlot; }

    NavigationSystem* system_ = nullptr;
    std::uint32_t slot_ = kNoSlot;
    glm::vec3 destination_{0.0f};
    bool hasDestination_ = false;
};

} // namespace engine
