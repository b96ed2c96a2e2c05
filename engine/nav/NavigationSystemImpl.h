#pragma once

// The state of a NavigationSystem, shared by the files that implement it (the frame, the mesh
// pieces, the queries, the routes, the agents' steps). Nothing outside engine/nav includes it.

#include <array>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include "engine/core/Ref.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/nav/SeparationGrid.h"

namespace engine {

class Transform;

// Every piece sits in one tile column of the navigation mesh, as a layer of its own, so that
// pieces may lie anywhere and overlap; the column spans +-kWorldHalfSize world units.
constexpr float kWorldHalfSize = 50000.0f;
// Polygon budget of one piece (2^16: with 32 pieces that leaves 11 bits of salt in a reference).
constexpr int kMaxPolysPerPiece = 1 << 16;
// Node pool of path searches: enough for a search across a large map.
constexpr int kSearchNodes = 4096;
// Nodes that one frame's path searches may visit together; a search on a shipped track visits
// a handful, one across a large map up to kSearchNodes. Requests beyond it wait for the next frame.
constexpr int kFrameSearchNodes = 4096;
// Longest path, in polygons and in corners; a longer one ends partial and is followed as far.
constexpr int kMaxPathPolys = 256;
constexpr int kMaxCorners = 64;
// Path corridors made at a time when the pool is empty.
constexpr int kCorridorBatch = 64;
// Polygons a straight-line check may cross; a longer line is planned instead.
constexpr int kMaxRayPolys = 48;
// Polygons one frame's step may cross.
constexpr int kMaxVisited = 16;
// A destination that moved less than kRetargetMin + kRetargetShare * (its distance from the
// agent) since the route was decided keeps the route.
constexpr float kRetargetMin = 0.5f;
constexpr float kRetargetShare = 0.1f;
// A destination within this height of the mesh under it is on that level of the mesh.
constexpr float kSameLevel = 1.0f;
// Query box for the ends of a path and for snapping a destination, half extents (world units).
constexpr float kEndReachAcross = 2.0f;
constexpr float kEndReachUpDown = 4.0f;
// Neighbours push within this multiple of the sum of the two radii.
constexpr float kSeparationRange = 1.5f;
// Neighbours that push one agent in a frame; the rest are skipped (a dense crowd costs the same).
constexpr int kMaxNeighbours = 8;
// Overlap removed in one frame, as a share of the agent's radius.
constexpr float kMaxPushShare = 0.5f;
// An agent this close to its stopping point (world units) waits behind a standing neighbour
// that touches it (within kQueueTouch of the summed radii) ahead of it (the cosine of the angle
// from its heading above kQueueAhead), standing meaning slower than kQueueStill (units per second).
constexpr float kQueueReach = 2.0f;
constexpr float kQueueTouch = 1.1f;
constexpr float kQueueAhead = 0.5f;
constexpr float kQueueStill = 0.5f;
// A resting agent steers again when its destination moves, or it is pushed, farther than this
// (world units; pushes also get the agent's radius).
constexpr float kSettleSlack = 0.2f;
// Frames of steering into a wall without progress before the route is planned again.
constexpr int kBlockedFrames = 6;
// Arrived within this distance beyond the stopping distance, world units.
constexpr float kArriveEpsilon = 0.01f;
// Slower than this, world units per second, the agent does not turn.
constexpr float kTurnMinSpeed = 0.1f;

inline const float* F(const glm::vec3& v) {
    return &v.x;
}
inline float* F(glm::vec3& v) {
    return &v.x;
}
inline glm::vec3 V(const float* p) {
    return glm::vec3(p[0], p[1], p[2]);
}
inline glm::vec2 XZ(const glm::vec3& v) {
    return glm::vec2(v.x, v.z);
}
inline float DistanceXZ(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(XZ(a) - XZ(b));
}

enum class Route : std::uint8_t { None, Direct, Path };

// One live agent. The system keeps them in a dense array (removal swaps the last one in) and
// reads the component's settings once per frame.
struct AgentSlot {
    Ref<NavMeshAgent> ref;
    NavMeshAgent* agent = nullptr; // this frame's lookup of ref

    glm::vec3 position{0.0f};     // on the mesh when onMesh
    glm::vec3 velocity{0.0f};     // world units per second
    float yaw = 0.0f;             // radians about +Y, 0 facing +Z
    glm::vec3 writtenLocal{0.0f}; // the local position last written, to notice outside moves
    dtPolyRef poly = 0;
    bool onMesh = false;

    // Settings read from the component this frame.
    float maxSpeed = 0.0f;
    float acceleration = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    std::uint32_t mask = navareas::kAllAreas;
    int filter = 0;

    // The route: decided for routeGoal; its end is the current destination plus goalOffset
    // (the correction onto the mesh found when it was decided).
    Route route = Route::None;
    bool planWanted = false;
    // The last search found no way to routeGoal; tried again when the destination moves.
    bool noWay = false;
    NavPathStatus status = NavPathStatus::Invalid;
    glm::vec3 routeGoal{0.0f};
    glm::vec3 goalOffset{0.0f};
    // Path only: the polygons from the agent to the end; the corners ahead are found from it
    // every frame, so a push off the line or an overshot corner never loses the way. Taken from
    // the pool (or made) when the agent is registered, so that no path search allocates.
    std::unique_ptr<dtPathCorridor> corridor;
    glm::vec3 corridorGoal{0.0f}; // the destination the corridor's end was last moved for
    int blockedFrames = 0;
    int plans = 0;
    // At rest at the destination, or waiting behind neighbours resting there: it stops steering
    // until the destination moves or it is pushed away from where it came to rest.
    bool settled = false;
    glm::vec3 settledGoal{0.0f};
    glm::vec3 settledAt{0.0f};
};

// One path search of this frame. Agents that ask from the same polygon for a destination in the
// same polygon, with the same filter, share it: the polygons between are the same way for all.
struct FrameSearch {
    dtPolyRef start = 0;
    dtPolyRef end = 0;
    int filter = 0;
    dtStatus status = 0;
    std::uint32_t first = 0; // its polygons, in NavigationSystem::Impl::searchPolys
    int count = 0;
};

struct Piece {
    std::shared_ptr<const NavMeshData> data;
    std::vector<std::uint8_t> bytes; // the tile as the mesh uses it (the library writes links into it)
    dtTileRef tile = 0;
    std::uint32_t generation = 0;
    bool present = false;
};

struct FilterEntry {
    std::uint32_t mask = 0;
    dtQueryFilter filter;
};

struct NavigationSystem::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    std::array<Piece, kMaxPieces> pieces;
    std::uint32_t nextGeneration = 1;

    std::vector<AgentSlot> slots;
    std::vector<FilterEntry> filters;
    std::array<float, navareas::kCount> areaCost{};
    SeparationGrid grid;
    // Per slot, this frame: 1 when the agent may be pushed (it moves), 0 when it holds still.
    std::vector<std::uint8_t> mobile;
    // Per slot, what a neighbour's separation reads of it, in one small record instead of the
    // whole slot: its height above the ground plane (kept current as agents move in the frame),
    // its size, and whether it stands (settled, or slower than kQueueStill; kept current too).
    struct NearAgent {
        float y = 0.0f;
        float height = 0.0f;
        float radius = 0.0f;
        std::uint8_t still = 0;
    };
    std::vector<NearAgent> near;
    void NoteNear(std::size_t index, const AgentSlot& s);
    // The agent whose path request is served first in the next frame: the first one left waiting.
    std::size_t planCursor = 0;
    // This frame's path searches, their polygons, and an open-addressing table of them (indices
    // into searches, -1 where empty) by start polygon, end polygon and filter.
    std::vector<FrameSearch> searches;
    std::vector<dtPolyRef> searchPolys;
    std::vector<std::int32_t> searchTable;
    // Path corridors of agents that have gone, for reuse: a corridor is made once and serves
    // one agent after another.
    std::vector<std::unique_ptr<dtPathCorridor>> corridorPool;

    // Scratch buffers of the queries, kept to avoid allocating in a frame.
    std::array<dtPolyRef, kMaxPathPolys> pathPolys{};
    std::array<float, kMaxCorners * 3> straight{};
    std::array<unsigned char, kMaxCorners> straightFlags{};
    std::array<dtPolyRef, kMaxCorners> straightRefs{};
    std::array<dtPolyRef, kMaxRayPolys> rayPolys{};

    Impl();
    ~Impl();

    // ---- filters ----
    void FillFilter(dtQueryFilter& filter, std::uint32_t mask) const;
    int FilterIndex(std::uint32_t mask);
    const dtQueryFilter& FilterOf(const AgentSlot& s) const {
        return filters[static_cast<std::size_t>(s.filter)].filter;
    }

    // ---- pieces ----
    void LoseGroundWhereInvalid();
    void RegainGround();

    // ---- placement ----
    static glm::vec3 PlacementReach(const NavMeshAgent& agent);
    // Puts the agent on the mesh point nearest `where`; false (and off the mesh) when none is near.
    bool Snap(AgentSlot& s, const glm::vec3& where);
    static void ClearRoute(AgentSlot& s);
    static void WritePosition(AgentSlot& s, Transform& t);
    static void Settle(AgentSlot& s, const glm::vec3& goal);
    bool PolyPasses(const AgentSlot& s) const { return query->isValidPolyRef(s.poly, &FilterOf(s)); }

    // ---- routes ----
    bool StraightReach(const AgentSlot& s, const glm::vec3& goal);
    void Decide(AgentSlot& s, const glm::vec3& goal, NavigationStats& stats);
    static void SetDirect(AgentSlot& s, const glm::vec3& offset);
    // Plans the agent's path to its routeGoal, from this frame's search for the same polygons when
    // there is one, else from a new search while `nodesLeft` lasts. False when the budget is spent
    // and the agent must wait.
    bool Plan(AgentSlot& s, NavigationStats& stats, int& nodesLeft);
    // Gives the agent a corridor from the pool, or a new one.
    void TakeCorridor(AgentSlot& s);
    // This frame's search from the agent's polygon to `endRef`, made now when there is none yet and
    // the budget allows; null when it does not.
    const FrameSearch* Search(const AgentSlot& s, dtPolyRef endRef, const glm::vec3& end,
                              NavigationStats& stats, int& nodesLeft);
    void ServePlans(std::size_t requests, NavigationStats& stats);

    // Where the route leads from the agent's place this frame.
    struct Steering {
        glm::vec3 aim{0.0f};         // the point to head for now
        float toEnd = FLT_MAX;       // along the route to its end, FLT_MAX when beyond the corners seen
        float cornerSpeed = FLT_MAX; // highest speed that makes the turn at the aim
        bool finalLeg = false;       // the aim is the end
    };

    int CornersAhead(AgentSlot& s, const glm::vec3& goal, int maxCorners);
    Steering Steer(AgentSlot& s, const glm::vec3& goal, int maxCorners);

    // ---- frame phases ----
    void SyncAgents();
    void UpdateRoutes(NavigationStats& stats);
    void FillGrid();
    void MoveAgents(float dt, NavigationStats& stats);

    // ---- one agent's move, in steps ----
    // What the steps of one agent's move in a frame hand on to each other.
    struct Motion {
        float stopAt = 0.0f;       // the agent's stopping distance, world units
        glm::vec3 desired{0.0f};   // velocity the route asks for
        glm::vec3 direction{0.0f}; // unit heading toward the aim, in the ground plane
        bool arrived = false;      // within the stopping distance of the route's end
        bool finalLeg = false;     // the aim is the route's end
        float toStop = FLT_MAX;    // along the route to the stopping point, FLT_MAX when unknown
        glm::vec3 push{0.0f};      // neighbours' separation, as a velocity
        glm::vec3 shove{0.0f};     // overlap pushed out this frame, world units
        glm::vec3 move{0.0f};      // this frame's displacement, before the mesh bounds it
    };
    void MoveAgent(std::size_t index, AgentSlot& s, float dt);
    // A settled agent steers again once its destination moves or it is pushed off its spot.
    static void CheckSettled(AgentSlot& s);
    void SteerAlongRoute(AgentSlot& s, Motion& motion);
    void SeparateFromNeighbours(std::size_t index, AgentSlot& s, Motion& motion);
    // False when the agent does not move this frame.
    static bool UpdateVelocity(AgentSlot& s, Motion& motion, float dt);
    // False when the mesh does not carry the move.
    bool MoveOverMesh(AgentSlot& s, const Motion& motion, float dt);
    static void WriteTransform(AgentSlot& s, float dt);
};

} // namespace engine
