#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"
#include "engine/nav/NavMeshAgent.h"

namespace game {

// A navigation test mover that looks for walkable ground ahead of its agent, over drops and up
// steps, and sends the agent there. Every frame the smoothed "Horizontal" and "Vertical" axes give
// a direction along world x and z (normalised; zero without input) and GetDestination searches a
// grid of probe points: heights from -maxDrop up to (not including) 1 in steps of kStep, lowest
// first, and at each height distances from kNearest up to (not including) maxDistance in steps of
// kStep, nearest first. The first probe with the navigation mesh within kProbeReach wins. Each
// probe draws a debug line: green where it met the mesh, yellow where it did not.
//
// Without input every probe lies in the agent's own column, so the agent is sent to the mesh
// point under it and holds its place. A maxDistance of kNearest or less has no distances to try
// and never finds a destination. The game never creates it.
class C : public engine::Component {
public:
    // Spacing of the probe heights and distances, world units.
    static constexpr float kStep = 0.1f;
    // The nearest distance ahead that is probed, and the top (excluded) of the probe heights.
    static constexpr float kNearest = 1.0f;
    static constexpr float kTopHeight = 1.0f;
    // How close to a probe the mesh must be, world units.
    static constexpr float kProbeReach = 0.1f;
    // Lengths of the debug line of a probe that met the mesh, and of one that did not.
    static constexpr float kHitLine = 0.1f;
    static constexpr float kMissLine = 0.05f;
    // At most this many heights, and distances per height, are tried, however far the search
    // reaches (a mistyped range must not stall the frame for ever).
    static constexpr int kMaxSteps = 10000;

    // The agent on the same object, found when the component is created.
    engine::Ref<engine::NavMeshAgent> agent;
    // How far ahead to search, world units; kNearest or less finds nothing. [Limit: < 1000]
    float maxDistance = 3.0f;
    // How far below to search, world units. [Limit: -1 .. 999]
    float maxDrop = 5.0f;

    static void Describe(engine::FieldTable& table);

    // The first mesh point found ahead along `direction` (world, unit length or zero), trying
    // the heights lowest first; none when no probe meets the mesh.
    std::optional<glm::vec3> GetDestination(const glm::vec3& direction) const;
    // The same at one height above (negative: below) the object, nearest distance first.
    std::optional<glm::vec3> GetDestination(const glm::vec3& direction, float height) const;
    // The mesh point within kProbeReach of the object's position plus `offset`, over all areas.
    std::optional<glm::vec3> CheckForNavMeshAtOffset(const glm::vec3& offset) const;

protected:
    void OnCreate() override;
    void OnUpdate() override;
};

} // namespace game
