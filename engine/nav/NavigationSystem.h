#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/SceneSystem.h"
#include "engine/nav/NavAreas.h"
#include "engine/nav/NavMeshPath.h"

class dtNavMesh;

namespace engine {

class NavMeshAgent;
class NavMeshData;

// Names one piece of navigation-mesh data added to a NavigationSystem. A handle of a piece
// that was removed (or of a scene that was unloaded) names nothing, even when its slot is
// reused.
struct NavMeshDataHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;

    bool IsNull() const { return generation == 0; }
    friend bool operator==(NavMeshDataHandle a, NavMeshDataHandle b) = default;
};

// What the navigation system did in the last frame, and in total (for tests, tools and the
// crowd benchmark).
struct NavigationStats {
    // Live agents, and of those: on a mesh, heading for a destination in a straight line,
    // following a planned path, waiting for a plan.
    int agents = 0;
    int onMesh = 0;
    int direct = 0;
    int following = 0;
    int pending = 0;
    // Agents given a planned path in the last frame, and since the system was made.
    int plansLastFrame = 0;
    std::uint64_t plansTotal = 0;
    // Path searches made for them: agents that ask from one polygon for one end polygon in a
    // frame share a search.
    int searchesLastFrame = 0;
    std::uint64_t searchesTotal = 0;
    // Straight-line checks of a changed destination, in the last frame and in total.
    int directChecksLastFrame = 0;
    std::uint64_t directChecksTotal = 0;
};

// The scene's navigation: the walkable mesh, made of the pieces of NavMeshData added at run
// time, the queries over it, and the motion of every NavMeshAgent. The program creates one and
// adds it to the Scene; agents find it with scene().GetSystem<NavigationSystem>() when they are
// enabled. In each frame, OnFrameMotion (after OnUpdate, timed steps and tweens) moves every
// live agent that stands on the mesh and writes its Transform.
//
// Pieces: every piece added is its own tile, laid over the others, with its world offset
// applied. Pieces do not join at their edges: an agent walks, and a path runs, within the piece
// it stands on, so a map brings its walkable area as one piece (built from all its boxes at
// once). At most kMaxPieces are present at a time. Removing a piece takes the ground from the
// agents on it: they stay where they are, are not moved, and take the ground again when data
// is added under them.
//
// Agents and paths: an agent whose destination lies in a straight walkable line (a follower's
// formation point a few units away) steers there over the mesh with no global plan; only a
// destination that the straight line cannot reach (across a gap, around a wall, onto another
// piece of ground) gets a path search, once per new destination. A destination that moves a
// little (less than 0.5 units plus a tenth of its distance from where the route was decided)
// keeps the route. Every request is served in the frame it is made: agents asking from the same
// polygon for a destination in the same polygon share one search, and the searches of a frame
// visit at most a budget of nodes (a few thousand, where a search on a track visits a handful);
// agents beyond it wait (pathPending) on their previous route, the first of them served first
// in the next frame. Neighbours keep apart through a spatial hash grid
// (separation and overlap push), without full obstacle avoidance.
//
// OnSceneUnload removes every piece; agents of objects that survive the load lose their ground
// and regain it from the next scene's data. Handles given out before answer nothing after.
class NavigationSystem final : public SceneSystem {
public:
    static constexpr int kMaxPieces = 32;

    NavigationSystem();
    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    // ---- mesh data ----
    // Adds a piece, moved by `offset` (world units). A null handle when data is null or
    // kMaxPieces are present. Agents without ground that stand on the new piece take it.
    NavMeshDataHandle AddData(std::shared_ptr<const NavMeshData> data,
                              const glm::vec3& offset = glm::vec3(0.0f));
    // Removes a piece; false when the handle names nothing (already removed, or null).
    bool RemoveData(NavMeshDataHandle handle);
    bool Contains(NavMeshDataHandle handle) const;
    int pieceCount() const;

    // ---- queries ----
    // The mesh point nearest to `point` within maxDistance (world units) on an area of the mask.
    std::optional<NavMeshHit> SamplePosition(const glm::vec3& point, float maxDistance,
                                             std::uint32_t areaMask = navareas::kAllAreas) const;
    // A path over the mesh from the mesh point nearest `from` to the one nearest `to` (each
    // within 2 units across and 4 up or down). Partial when `to` cannot be reached; Invalid when
    // either end is off the mesh.
    NavMeshPath CalculatePath(const glm::vec3& from, const glm::vec3& to,
                              std::uint32_t areaMask = navareas::kAllAreas) const;
    // Walks a straight line over the mesh from the mesh point under `from` toward `to`: the point
    // where a wall, an edge or an excluded area stops it, or nothing when it gets through.
    std::optional<NavMeshHit> Raycast(const glm::vec3& from, const glm::vec3& to,
                                      std::uint32_t areaMask = navareas::kAllAreas) const;

    // Cost per world unit of walking an area, as paths weigh it; 1 by default. [Limit: >= 1]
    void SetAreaCost(int area, float cost);
    float GetAreaCost(int area) const;

    const NavigationStats& stats() const { return stats_; }
    // The Detour mesh the pieces make up, read only: for benchmarks that run a bare Detour crowd
    // on the very ground the game's agents walk.
    const dtNavMesh* detourMesh() const;

    // ---- frame ----
    void OnFrameMotion(float frameSeconds) override;
    void OnSceneUnload() override;

private:
    friend class NavMeshAgent;
    struct Impl;

    // Called by NavMeshAgent when it becomes live and stops being live; the returned slot is the
    // agent's index into the system until it is unregistered.
    std::uint32_t RegisterAgent(NavMeshAgent& agent);
    void UnregisterAgent(std::uint32_t slot);
    // Agent state, for the agent's own queries.
    bool AgentOnMesh(std::uint32_t slot) const;
    bool AgentHasRoute(std::uint32_t slot) const;
    bool AgentPending(std::uint32_t slot) const;
    glm::vec3 AgentVelocity(std::uint32_t slot) const;
    glm::vec3 AgentSteeringTarget(std::uint32_t slot) const;
    float AgentRemainingDistance(std::uint32_t slot) const;
    NavPathStatus AgentPathStatus(std::uint32_t slot) const;
    int AgentPlanCount(std::uint32_t slot) const;
    void AgentDestinationReset(std::uint32_t slot);
    bool AgentWarp(std::uint32_t slot, const glm::vec3& position);
    bool AgentMove(std::uint32_t slot, const glm::vec3& offset);

    std::unique_ptr<Impl> impl_;
    NavigationStats stats_;
};

} // namespace engine
