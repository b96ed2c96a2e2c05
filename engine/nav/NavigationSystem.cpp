#include "engine/nav/NavigationSystem.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/SeparationGrid.h"

namespace engine {
namespace {

static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t), "the engine expects 32-bit polygon references");

// Every piece sits in one tile column of the navigation mesh, as a layer of its own, so that
// pieces may lie anywhere and overlap; the column spans +-kWorldHalfSize world units.
constexpr float kWorldHalfSize = 50000.0f;
// Polygon budget of one piece (2^16: with 32 pieces that leaves 11 bits of salt in a reference).
constexpr int kMaxPolysPerPiece = 1 << 16;
// Node pool of path searches: enough for a search across a large map.
constexpr int kSearchNodes = 4096;
// Longest path, in polygons and in corners; a longer one ends partial and is followed as far.
constexpr int kMaxPathPolys = 256;
constexpr int kMaxCorners = 64;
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
    // every frame, so a push off the line or an overshot corner never loses the way. Made on
    // the first search and kept.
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

// Shifts a tile's positions by `offset`, in the library's tile layout (header, vertices,
// polygons, links, detail meshes, detail vertices, detail triangles, BV tree, off-mesh links).
// The BV tree is relative to the header's bounds and moves with them.
void OffsetTile(std::vector<std::uint8_t>& bytes, const glm::vec3& offset) {
    auto* header = reinterpret_cast<dtMeshHeader*>(bytes.data());
    for (int i = 0; i < 3; ++i) {
        header->bmin[i] += offset[i];
        header->bmax[i] += offset[i];
    }
    std::uint8_t* p = bytes.data() + dtAlign4(sizeof(dtMeshHeader));
    auto shift = [&](float* xyz, int count) {
        for (int i = 0; i < count; ++i) {
            xyz[i * 3 + 0] += offset.x;
            xyz[i * 3 + 1] += offset.y;
            xyz[i * 3 + 2] += offset.z;
        }
    };
    shift(reinterpret_cast<float*>(p), header->vertCount);
    p += dtAlign4(static_cast<int>(sizeof(float)) * 3 * header->vertCount);
    p += dtAlign4(static_cast<int>(sizeof(dtPoly)) * header->polyCount);
    p += dtAlign4(static_cast<int>(sizeof(dtLink)) * header->maxLinkCount);
    p += dtAlign4(static_cast<int>(sizeof(dtPolyDetail)) * header->detailMeshCount);
    shift(reinterpret_cast<float*>(p), header->detailVertCount);
    p += dtAlign4(static_cast<int>(sizeof(float)) * 3 * header->detailVertCount);
    p += dtAlign4(static_cast<int>(sizeof(unsigned char)) * 4 * header->detailTriCount);
    p += dtAlign4(static_cast<int>(sizeof(dtBVNode)) * header->bvNodeCount);
    auto* links = reinterpret_cast<dtOffMeshConnection*>(p);
    for (int i = 0; i < header->offMeshConCount; ++i) {
        shift(links[i].pos, 2);
    }
}

} // namespace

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
    std::size_t planCursor = 0;

    // Scratch buffers of the queries, kept to avoid allocating in a frame.
    std::array<dtPolyRef, kMaxPathPolys> pathPolys{};
    std::array<float, kMaxCorners * 3> straight{};
    std::array<unsigned char, kMaxCorners> straightFlags{};
    std::array<dtPolyRef, kMaxCorners> straightRefs{};
    std::array<dtPolyRef, kMaxRayPolys> rayPolys{};

    Impl() {
        areaCost.fill(1.0f);
        mesh = dtAllocNavMesh();
        query = dtAllocNavMeshQuery();
        dtNavMeshParams params{};
        params.orig[0] = -kWorldHalfSize;
        params.orig[1] = 0.0f;
        params.orig[2] = -kWorldHalfSize;
        params.tileWidth = 2.0f * kWorldHalfSize;
        params.tileHeight = 2.0f * kWorldHalfSize;
        params.maxTiles = kMaxPieces;
        params.maxPolys = kMaxPolysPerPiece;
        [[maybe_unused]] dtStatus meshStatus = mesh->init(&params);
        assert(dtStatusSucceed(meshStatus));
        [[maybe_unused]] dtStatus queryStatus = query->init(mesh, kSearchNodes);
        assert(dtStatusSucceed(queryStatus));
        filters.reserve(4);
    }

    ~Impl() {
        // The mesh points into the pieces' bytes: it goes first.
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    // ---- filters ----

    void FillFilter(dtQueryFilter& filter, std::uint32_t mask) const {
        filter.setIncludeFlags(static_cast<unsigned short>(mask & navareas::kAllAreas));
        filter.setExcludeFlags(0);
        for (int area = 0; area < navareas::kCount; ++area) {
            filter.setAreaCost(area, areaCost[static_cast<std::size_t>(area)]);
        }
    }

    int FilterIndex(std::uint32_t mask) {
        for (std::size_t i = 0; i < filters.size(); ++i) {
            if (filters[i].mask == mask) {
                return static_cast<int>(i);
            }
        }
        FilterEntry entry;
        entry.mask = mask;
        FillFilter(entry.filter, mask);
        filters.push_back(entry);
        return static_cast<int>(filters.size() - 1);
    }

    const dtQueryFilter& FilterOf(const AgentSlot& s) const {
        return filters[static_cast<std::size_t>(s.filter)].filter;
    }

    // ---- placement ----

    static glm::vec3 PlacementReach(const NavMeshAgent& agent) {
        float across = 2.0f * agent.radius + 0.5f;
        return glm::vec3(across, agent.height, across);
    }

    // Puts the agent on the mesh point nearest `where`; false (and off the mesh) when none is near.
    bool Snap(AgentSlot& s, const glm::vec3& where) {
        const NavMeshAgent& agent = *s.ref.Get();
        glm::vec3 reach = PlacementReach(agent);
        dtPolyRef ref = 0;
        glm::vec3 nearest = where;
        query->findNearestPoly(F(where), F(reach), &FilterOf(s), &ref, F(nearest));
        s.velocity = glm::vec3(0.0f);
        s.blockedFrames = 0;
        if (ref == 0) {
            s.onMesh = false;
            s.poly = 0;
            s.position = where;
            ClearRoute(s);
            return false;
        }
        s.onMesh = true;
        s.poly = ref;
        s.position = nearest;
        // The route is decided again from the new place.
        ClearRoute(s);
        WritePosition(s, agent.transform());
        return true;
    }

    static void ClearRoute(AgentSlot& s) {
        s.route = Route::None;
        s.planWanted = false;
        s.noWay = false;
        s.status = NavPathStatus::Invalid;
        s.goalOffset = glm::vec3(0.0f);
        s.settled = false;
    }

    static void WritePosition(AgentSlot& s, Transform& t) {
        t.SetPosition(s.position);
        s.writtenLocal = t.localPosition();
    }

    void LoseGroundWhereInvalid() {
        for (AgentSlot& s : slots) {
            if (s.onMesh && !mesh->isValidPolyRef(s.poly)) {
                s.onMesh = false;
                s.poly = 0;
                s.velocity = glm::vec3(0.0f);
                ClearRoute(s);
            }
        }
    }

    void RegainGround() {
        for (AgentSlot& s : slots) {
            if (!s.onMesh && s.ref.Get() != nullptr) {
                Snap(s, s.position);
            }
        }
    }

    // ---- routes ----

    // Whether the mesh carries the agent in a straight line from where it stands to `goal`
    // (within its areas, on the goal's level).
    bool StraightReach(const AgentSlot& s, const glm::vec3& goal) {
        dtRaycastHit hit{};
        hit.path = rayPolys.data();
        hit.maxPath = kMaxRayPolys;
        dtStatus status = query->raycast(s.poly, F(s.position), F(goal), &FilterOf(s), 0, &hit);
        if (dtStatusFailed(status) || dtStatusDetail(status, DT_BUFFER_TOO_SMALL) || hit.t != FLT_MAX ||
            hit.pathCount == 0) {
            return false;
        }
        float height = goal.y;
        dtPolyRef last = rayPolys[static_cast<std::size_t>(hit.pathCount - 1)];
        if (dtStatusFailed(query->getPolyHeight(last, F(goal), &height))) {
            return false;
        }
        return std::abs(height - goal.y) <= kSameLevel;
    }

    // A new destination: straight when the line reaches it (directly, or onto the mesh point
    // nearest to it), else a path search is asked for and the old route is kept meanwhile.
    void Decide(AgentSlot& s, const glm::vec3& goal, NavigationStats& stats) {
        ++stats.directChecksLastFrame;
        ++stats.directChecksTotal;
        s.routeGoal = goal;
        s.noWay = false;
        s.blockedFrames = 0;
        s.settled = false;
        if (StraightReach(s, goal)) {
            SetDirect(s, glm::vec3(0.0f));
            return;
        }
        glm::vec3 reach(kEndReachAcross, kSameLevel, kEndReachAcross);
        dtPolyRef ref = 0;
        glm::vec3 nearest = goal;
        query->findNearestPoly(F(goal), F(reach), &FilterOf(s), &ref, F(nearest));
        if (ref != 0 && nearest != goal && StraightReach(s, nearest)) {
            SetDirect(s, nearest - goal);
            return;
        }
        s.planWanted = true;
    }

    static void SetDirect(AgentSlot& s, const glm::vec3& offset) {
        s.route = Route::Direct;
        s.planWanted = false;
        s.status = NavPathStatus::Complete;
        s.goalOffset = offset;
    }

    void Plan(AgentSlot& s, NavigationStats& stats) {
        ++s.plans;
        ++stats.plansLastFrame;
        ++stats.plansTotal;
        s.planWanted = false;
        s.blockedFrames = 0;
        const dtQueryFilter& filter = FilterOf(s);
        glm::vec3 goal = s.routeGoal;
        glm::vec3 reach(kEndReachAcross, kEndReachUpDown, kEndReachAcross);
        dtPolyRef endRef = 0;
        glm::vec3 end = goal;
        query->findNearestPoly(F(goal), F(reach), &filter, &endRef, F(end));
        int count = 0;
        dtStatus status = DT_FAILURE;
        if (endRef != 0) {
            status = query->findPath(s.poly, endRef, F(s.position), F(end), &filter, pathPolys.data(), &count,
                                     kMaxPathPolys);
        }
        if (endRef == 0 || dtStatusFailed(status) || count == 0) {
            ClearRoute(s);
            s.routeGoal = goal;
            s.noWay = true;
            return;
        }
        dtPolyRef last = pathPolys[static_cast<std::size_t>(count - 1)];
        bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || last != endRef;
        if (partial) {
            query->closestPointOnPoly(last, F(goal), F(end), nullptr);
        }
        if (!s.corridor) {
            s.corridor = std::make_unique<dtPathCorridor>();
            s.corridor->init(kMaxPathPolys);
        }
        s.corridor->reset(s.poly, F(s.position));
        s.corridor->setCorridor(F(end), pathPolys.data(), count);
        s.corridorGoal = goal;
        s.route = Route::Path;
        s.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
        s.goalOffset = end - goal;
    }

    // Where the route leads from the agent's place this frame.
    struct Steering {
        glm::vec3 aim{0.0f};         // the point to head for now
        float toEnd = FLT_MAX;       // along the route to its end, FLT_MAX when beyond the corners seen
        float cornerSpeed = FLT_MAX; // highest speed that makes the turn at the aim
        bool finalLeg = false;       // the aim is the end
    };

    // The corners ahead (at most `maxCorners`), for a Path route; the end's flag is on the last
    // when it is among them.
    int CornersAhead(AgentSlot& s, const glm::vec3& goal, int maxCorners) {
        glm::vec3 end = goal + s.goalOffset;
        if (goal != s.corridorGoal) {
            // The destination slid a little: the corridor's end follows it over the mesh.
            s.corridor->moveTargetPosition(F(end), query, &FilterOf(s));
            s.corridorGoal = goal;
        }
        return s.corridor->findCorners(straight.data(), straightFlags.data(), straightRefs.data(),
                                       std::min(maxCorners, kMaxCorners), query, &FilterOf(s));
    }

    Steering Steer(AgentSlot& s, const glm::vec3& goal, int maxCorners) {
        Steering steering;
        if (s.route != Route::Path) {
            steering.aim = goal + s.goalOffset;
            steering.toEnd = DistanceXZ(s.position, steering.aim);
            steering.finalLeg = true;
            return steering;
        }
        int count = CornersAhead(s, goal, maxCorners);
        if (count == 0) {
            steering.aim = s.position;
            steering.toEnd = 0.0f;
            steering.finalLeg = true;
            return steering;
        }
        steering.aim = V(&straight[0]);
        steering.finalLeg = count == 1 && (straightFlags[0] & DT_STRAIGHTPATH_END) != 0;
        if ((straightFlags[static_cast<std::size_t>(count - 1)] & DT_STRAIGHTPATH_END) != 0) {
            float along = DistanceXZ(s.position, steering.aim);
            for (int i = 1; i < count; ++i) {
                along += DistanceXZ(V(&straight[static_cast<std::size_t>(i - 1) * 3]),
                                    V(&straight[static_cast<std::size_t>(i) * 3]));
            }
            steering.toEnd = along;
        }
        if (count >= 2) {
            // Slow down for the turn at the corner: full speed straight on, half at a right
            // angle, none for a turn back, reached within the acceleration.
            glm::vec2 in = XZ(steering.aim) - XZ(s.position);
            glm::vec2 out = XZ(V(&straight[3])) - XZ(steering.aim);
            float inLength = glm::length(in);
            float outLength = glm::length(out);
            if (inLength > 1e-4f && outLength > 1e-4f) {
                float turn = glm::dot(in, out) / (inLength * outLength);
                float through = s.maxSpeed * std::clamp((1.0f + turn) * 0.5f, 0.0f, 1.0f);
                steering.cornerSpeed = std::sqrt(through * through + 2.0f * s.acceleration * inLength);
            }
        }
        return steering;
    }

    static void Settle(AgentSlot& s, const glm::vec3& goal) {
        s.settled = true;
        s.settledGoal = goal;
        s.settledAt = s.position;
    }

    // ---- frame phases ----

    // Reads every component's settings, notices outside moves, keeps the filters current.
    void SyncAgents() {
        float largestRadius = 0.0f;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            AgentSlot& s = slots[i];
            s.agent = s.ref.Get();
            if (s.agent == nullptr) {
                continue;
            }
            NavMeshAgent& a = *s.agent;
            Transform& t = a.transform();
            std::uint32_t mask = static_cast<std::uint32_t>(a.areaMask) & navareas::kAllAreas;
            bool maskChanged = mask != s.mask;
            if (maskChanged) {
                s.mask = mask;
                s.filter = FilterIndex(mask);
            }
            if (t.localPosition() != s.writtenLocal) {
                // Moved from outside (a tween, a direct set, a moved parent): the agent is where it was put.
                Snap(s, t.position());
            } else if (maskChanged && s.onMesh && !PolyPasses(s)) {
                // The ground under it is no longer one of its areas.
                Snap(s, s.position);
            }
            s.maxSpeed = a.isStopped ? 0.0f : std::max(0.0f, a.speed);
            s.acceleration = std::max(0.0f, a.acceleration);
            s.radius = std::max(0.01f, a.radius);
            s.height = std::max(0.01f, a.height);
            largestRadius = std::max(largestRadius, s.radius);
        }
        grid.Clear(std::max(0.1f, 2.0f * largestRadius * kSeparationRange));
    }

    bool PolyPasses(const AgentSlot& s) const { return query->isValidPolyRef(s.poly, &FilterOf(s)); }

    // Decides routes for changed destinations and runs the path searches of this frame.
    void UpdateRoutes(NavigationStats& stats) {
        for (AgentSlot& s : slots) {
            if (s.agent == nullptr || !s.onMesh) {
                continue;
            }
            if (!s.agent->hasDestination_) {
                if (s.route != Route::None || s.planWanted) {
                    ClearRoute(s);
                }
                continue;
            }
            const glm::vec3& goal = s.agent->destination_;
            if (s.route == Route::None && !s.planWanted && !s.noWay) {
                Decide(s, goal, stats);
                continue;
            }
            float tolerance = kRetargetMin + kRetargetShare * glm::distance(s.position, s.routeGoal);
            if (glm::distance(goal, s.routeGoal) > tolerance) {
                Decide(s, goal, stats);
            }
        }

        // Path searches, at most kMaxPlansPerFrame, taken in turn so that none waits forever.
        int budget = kMaxPlansPerFrame;
        std::size_t n = slots.size();
        for (std::size_t k = 0; k < n && budget > 0; ++k) {
            AgentSlot& s = slots[(planCursor + k) % n];
            if (s.agent != nullptr && s.onMesh && s.planWanted) {
                Plan(s, stats);
                --budget;
                planCursor = (planCursor + k + 1) % n;
            }
        }
    }

    // Fills the neighbour grid with the agents on the mesh and notes which of them move.
    void FillGrid() {
        mobile.resize(slots.size());
        for (std::size_t i = 0; i < slots.size(); ++i) {
            AgentSlot& s = slots[i];
            bool present = s.agent != nullptr && s.onMesh;
            mobile[i] = present && s.maxSpeed > 0.0f && !s.settled ? 1 : 0;
            if (present) {
                grid.Insert(static_cast<std::uint32_t>(i), XZ(s.position));
            }
        }
        grid.Build();
    }

    // Steers, pushes apart, moves over the mesh and writes the transform of every agent.
    void MoveAgents(float dt, NavigationStats& stats) {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            AgentSlot& s = slots[i];
            if (s.agent == nullptr) {
                continue;
            }
            ++stats.agents;
            if (!s.onMesh) {
                continue;
            }
            ++stats.onMesh;
            stats.direct += s.route == Route::Direct ? 1 : 0;
            stats.following += s.route == Route::Path ? 1 : 0;
            stats.pending += s.planWanted ? 1 : 0;
            MoveAgent(i, s, dt);
        }
    }

    void MoveAgent(std::size_t index, AgentSlot& s, float dt) {
        NavMeshAgent& a = *s.agent;
        const float acceleration = s.acceleration;
        const float stopAt = std::max(0.0f, a.stoppingDistance);

        // ---- steering toward the aim of the route ----
        glm::vec3 desired(0.0f);
        glm::vec3 direction(0.0f);
        bool arrived = false;
        bool finalLeg = false;
        float toStop = FLT_MAX;
        if (s.settled && (DistanceXZ(a.destination_, s.settledGoal) > kSettleSlack ||
                          DistanceXZ(s.position, s.settledAt) > kSettleSlack + s.radius)) {
            s.settled = false;
        }
        if (a.hasDestination_ && s.route != Route::None) {
            Steering steering = Steer(s, a.destination_, 3);
            finalLeg = steering.finalLeg;
            glm::vec2 to = XZ(steering.aim) - XZ(s.position);
            float distance = glm::length(to);
            if (steering.toEnd != FLT_MAX) {
                toStop = steering.toEnd - stopAt;
            }
            if (toStop <= kArriveEpsilon) {
                arrived = true;
            } else if (distance > 1e-5f) {
                float desiredSpeed = std::min(s.maxSpeed, steering.cornerSpeed);
                if (a.autoBraking && toStop != FLT_MAX) {
                    desiredSpeed = std::min(desiredSpeed, std::sqrt(2.0f * acceleration * toStop));
                }
                direction = glm::vec3(to.x / distance, 0.0f, to.y / distance);
                desired = direction * desiredSpeed;
            }
        }
        if (arrived) {
            s.velocity = glm::vec3(0.0f);
            Settle(s, a.destination_);
        }
        if (s.settled) {
            desired = glm::vec3(0.0f);
        }

        // ---- separation: neighbours push, overlaps are pushed out ----
        glm::vec3 push(0.0f);
        glm::vec3 shove(0.0f);
        const float weight = std::max(0.0f, a.separationWeight);
        if (s.maxSpeed > 0.0f && weight > 0.0f) {
            const glm::vec2 here = XZ(s.position);
            const float searchRange = grid.cellSize() * 0.5f + s.radius * kSeparationRange;
            int neighbours = 0;
            bool queued = false;
            grid.ForEachNear(
                here, std::min(searchRange, grid.cellSize()),
                [&](std::uint32_t id, glm::vec2 there, float distanceSquared) {
                    if (id == index) {
                        return true;
                    }
                    const AgentSlot& other = slots[id];
                    if (std::abs(other.position.y - s.position.y) > std::max(s.height, other.height)) {
                        // Another level (a roof above the street): no contact.
                        return true;
                    }
                    float together = s.radius + other.radius;
                    float range = together * kSeparationRange;
                    if (distanceSquared >= range * range) {
                        return true;
                    }
                    float distance = std::sqrt(distanceSquared);
                    glm::vec2 away;
                    if (distance > 1e-4f) {
                        away = (here - there) / distance;
                    } else {
                        // Two agents on one point part along a direction of their own.
                        float angle = static_cast<float>(index * 2654435761u % 6283u) * 0.001f;
                        away = glm::vec2(std::cos(angle), std::sin(angle));
                    }
                    float closeness = 1.0f - distance / range;
                    if (!s.settled) {
                        push += glm::vec3(away.x, 0.0f, away.y) * (closeness * s.maxSpeed);
                    }
                    // Overlap is undone by the movers: one that holds still gives way
                    // only to another that holds still.
                    bool holds = !mobile[index];
                    if (distance < together && !(holds && mobile[id])) {
                        float share = holds || mobile[id] ? 0.5f : 1.0f;
                        shove += glm::vec3(away.x, 0.0f, away.y) * ((together - distance) * share);
                    }
                    if (distance < together * kQueueTouch &&
                        -(away.x * direction.x + away.y * direction.z) > kQueueAhead &&
                        (other.settled ||
                         glm::dot(other.velocity, other.velocity) < kQueueStill * kQueueStill)) {
                        queued = true;
                    }
                    return ++neighbours < kMaxNeighbours;
                });
            if (queued && toStop < kQueueReach && !s.settled) {
                // Near the destination with a resting neighbour in the way: the spot is taken,
                // so the agent comes to rest behind it rather than pushing into it.
                desired = glm::vec3(0.0f);
                Settle(s, a.destination_);
            }
            push *= weight;
            shove *= std::min(weight, 1.0f);
            float maxShove = s.radius * kMaxPushShare;
            float shoveLength = glm::length(shove);
            if (shoveLength > maxShove) {
                shove *= maxShove / shoveLength;
            }
        }

        // ---- velocity within the acceleration and the speed ----
        glm::vec3 want = desired + push;
        float wantLength = glm::length(want);
        if (wantLength > s.maxSpeed) {
            want *= s.maxSpeed / wantLength;
        }
        glm::vec3 change = want - s.velocity;
        float changeLength = glm::length(change);
        float maxChange = acceleration * dt;
        if (changeLength > maxChange) {
            change *= maxChange / changeLength;
        }
        s.velocity += change;
        float velocityLength = glm::length(s.velocity);
        if (velocityLength > s.maxSpeed) {
            s.velocity = velocityLength > 0.0f ? s.velocity * (s.maxSpeed / velocityLength) : glm::vec3(0.0f);
        }
        glm::vec3 step = s.velocity * dt;
        if (finalLeg && !arrived && toStop != FLT_MAX) {
            // No overshoot: the last step ends on the stopping point.
            float along = glm::dot(step, direction);
            if (along > toStop) {
                step -= direction * (along - toStop);
                s.velocity = step / dt;
            }
        }
        glm::vec3 move = step + shove;
        if (glm::dot(move, move) < 1e-12f) {
            return;
        }

        // ---- over the mesh: slide along walls, follow the surface height ----
        glm::vec3 target = s.position + move;
        glm::vec3 result = target;
        dtPolyRef poly = s.poly;
        if (s.route == Route::Path) {
            // The corridor moves the agent and keeps its polygons in step.
            if (!s.corridor->movePosition(F(target), query, &FilterOf(s))) {
                return;
            }
            result = V(s.corridor->getPos());
            poly = s.corridor->getFirstPoly();
        } else {
            std::array<dtPolyRef, kMaxVisited> visited{};
            int visitedCount = 0;
            dtStatus status = query->moveAlongSurface(s.poly, F(s.position), F(target), &FilterOf(s),
                                                      F(result), visited.data(), &visitedCount, kMaxVisited);
            if (dtStatusFailed(status) || visitedCount == 0) {
                return;
            }
            poly = visited[static_cast<std::size_t>(visitedCount - 1)];
            float height = result.y;
            if (dtStatusSucceed(query->getPolyHeight(poly, F(result), &height))) {
                result.y = height;
            }
        }
        glm::vec2 achieved = XZ(result) - XZ(s.position);
        glm::vec2 missed = XZ(target) - XZ(result);
        bool wall = glm::dot(missed, missed) > 1e-8f + 0.0025f * glm::dot(move, move);
        if (wall) {
            // The wall took part of the step: the velocity is what was achieved.
            glm::vec3 slid = glm::vec3(achieved.x, 0.0f, achieved.y) / dt;
            float slidLength = glm::length(slid);
            s.velocity = slidLength > s.maxSpeed ? slid * (s.maxSpeed / slidLength) : slid;
            float progress = glm::dot(glm::vec3(achieved.x, 0.0f, achieved.y), direction);
            bool steering = s.route == Route::Direct && glm::dot(desired, desired) > 1e-6f;
            if (steering && progress < 0.25f * glm::length(desired) * dt) {
                if (++s.blockedFrames >= kBlockedFrames) {
                    // Steering into a wall without getting on: the straight line no longer
                    // holds (the destination slid behind a corner, or a push moved the agent off
                    // its path): plan from here.
                    s.planWanted = true;
                    s.routeGoal = a.destination_;
                    s.blockedFrames = 0;
                }
            } else {
                s.blockedFrames = 0;
            }
        } else {
            s.blockedFrames = 0;
        }
        s.position = result;
        s.poly = poly;

        // ---- the transform: position, and the heading turned toward the velocity ----
        Transform& t = a.transform();
        WritePosition(s, t);
        float speedNow = glm::length(XZ(s.velocity));
        if (speedNow > kTurnMinSpeed && a.angularSpeed > 0.0f) {
            float wanted = std::atan2(s.velocity.x, s.velocity.z);
            float delta = std::remainder(wanted - s.yaw, 2.0f * glm::pi<float>());
            float maxTurn = glm::radians(a.angularSpeed) * dt;
            float turn = std::clamp(delta, -maxTurn, maxTurn);
            if (turn != 0.0f) {
                s.yaw += turn;
                t.SetRotation(glm::angleAxis(s.yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
            }
        }
    }
};

// ---- NavigationSystem ----

NavigationSystem::NavigationSystem() : impl_(std::make_unique<Impl>()) {}

NavigationSystem::~NavigationSystem() {
    // Agents that outlive the system (a scene torn down after it) must not call back into it.
    for (AgentSlot& s : impl_->slots) {
        if (NavMeshAgent* agent = s.ref.Get()) {
            agent->system_ = nullptr;
            agent->slot_ = NavMeshAgent::kNoSlot;
        }
    }
}

NavMeshDataHandle NavigationSystem::AddData(std::shared_ptr<const NavMeshData> data,
                                            const glm::vec3& offset) {
    if (!data || data->tileData().size() < sizeof(dtMeshHeader) || data->polygonCount() > kMaxPolysPerPiece) {
        return {};
    }
    Impl& m = *impl_;
    auto free = std::find_if(m.pieces.begin(), m.pieces.end(), [](const Piece& p) { return !p.present; });
    if (free == m.pieces.end()) {
        return {};
    }
    Piece& piece = *free;
    piece.bytes = data->tileData();
    auto* header = reinterpret_cast<dtMeshHeader*>(piece.bytes.data());
    if (header->magic != DT_NAVMESH_MAGIC || header->version != DT_NAVMESH_VERSION) {
        piece.bytes.clear();
        return {};
    }
    header->x = 0;
    header->y = 0;
    header->layer = static_cast<int>(free - m.pieces.begin());
    if (offset != glm::vec3(0.0f)) {
        OffsetTile(piece.bytes, offset);
    }
    dtTileRef tile = 0;
    if (dtStatusFailed(
            m.mesh->addTile(piece.bytes.data(), static_cast<int>(piece.bytes.size()), 0, 0, &tile))) {
        piece.bytes.clear();
        return {};
    }
    piece.data = std::move(data);
    piece.tile = tile;
    piece.present = true;
    piece.generation = m.nextGeneration++;
    m.RegainGround();
    return {static_cast<std::uint32_t>(header->layer), piece.generation};
}

bool NavigationSystem::RemoveData(NavMeshDataHandle handle) {
    if (!Contains(handle)) {
        return false;
    }
    Impl& m = *impl_;
    Piece& piece = m.pieces[handle.slot];
    m.mesh->removeTile(piece.tile, nullptr, nullptr);
    piece = Piece{};
    m.LoseGroundWhereInvalid();
    return true;
}

bool NavigationSystem::Contains(NavMeshDataHandle handle) const {
    if (handle.IsNull() || handle.slot >= static_cast<std::uint32_t>(kMaxPieces)) {
        return false;
    }
    const Piece& piece = impl_->pieces[handle.slot];
    return piece.present && piece.generation == handle.generation;
}

int NavigationSystem::pieceCount() const {
    return static_cast<int>(
        std::count_if(impl_->pieces.begin(), impl_->pieces.end(), [](const Piece& p) { return p.present; }));
}

std::optional<NavMeshHit> NavigationSystem::SamplePosition(const glm::vec3& point, float maxDistance,
                                                           std::uint32_t areaMask) const {
    dtQueryFilter filter;
    impl_->FillFilter(filter, areaMask);
    glm::vec3 reach(maxDistance);
    dtPolyRef ref = 0;
    glm::vec3 nearest = point;
    impl_->query->findNearestPoly(F(point), F(reach), &filter, &ref, F(nearest));
    float distance = glm::distance(point, nearest);
    if (ref == 0 || distance > maxDistance) {
        return std::nullopt;
    }
    unsigned char area = 0;
    impl_->mesh->getPolyArea(ref, &area);
    return NavMeshHit{nearest, distance, area};
}

NavMeshPath NavigationSystem::CalculatePath(const glm::vec3& from, const glm::vec3& to,
                                            std::uint32_t areaMask) const {
    Impl& m = *impl_;
    NavMeshPath path;
    dtQueryFilter filter;
    m.FillFilter(filter, areaMask);
    glm::vec3 reach(kEndReachAcross, kEndReachUpDown, kEndReachAcross);
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    glm::vec3 start = from;
    glm::vec3 end = to;
    m.query->findNearestPoly(F(from), F(reach), &filter, &startRef, F(start));
    m.query->findNearestPoly(F(to), F(reach), &filter, &endRef, F(end));
    if (startRef == 0 || endRef == 0) {
        return path;
    }
    int count = 0;
    dtStatus status = m.query->findPath(startRef, endRef, F(start), F(end), &filter, m.pathPolys.data(),
                                        &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) {
        return path;
    }
    dtPolyRef last = m.pathPolys[static_cast<std::size_t>(count - 1)];
    bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || last != endRef;
    if (partial) {
        m.query->closestPointOnPoly(last, F(to), F(end), nullptr);
    }
    int cornerCount = 0;
    m.query->findStraightPath(F(start), F(end), m.pathPolys.data(), count, m.straight.data(), nullptr,
                              nullptr, &cornerCount, kMaxCorners, 0);
    for (int i = 0; i < cornerCount; ++i) {
        path.corners.push_back(V(&m.straight[static_cast<std::size_t>(i) * 3]));
    }
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return path;
}

std::optional<NavMeshHit> NavigationSystem::Raycast(const glm::vec3& from, const glm::vec3& to,
                                                    std::uint32_t areaMask) const {
    Impl& m = *impl_;
    dtQueryFilter filter;
    m.FillFilter(filter, areaMask);
    glm::vec3 reach(kEndReachAcross, kEndReachUpDown, kEndReachAcross);
    dtPolyRef startRef = 0;
    glm::vec3 start = from;
    m.query->findNearestPoly(F(from), F(reach), &filter, &startRef, F(start));
    if (startRef == 0) {
        return NavMeshHit{from, 0.0f, 0};
    }
    dtRaycastHit hit{};
    hit.path = m.rayPolys.data();
    hit.maxPath = kMaxRayPolys;
    dtStatus status = m.query->raycast(startRef, F(start), F(to), &filter, 0, &hit);
    if (dtStatusFailed(status) || hit.t == FLT_MAX) {
        return std::nullopt;
    }
    glm::vec3 point = start + (to - start) * hit.t;
    unsigned char area = 0;
    if (hit.pathCount > 0) {
        dtPolyRef last = m.rayPolys[static_cast<std::size_t>(std::min(hit.pathCount, kMaxRayPolys) - 1)];
        m.query->getPolyHeight(last, F(point), &point.y);
        m.mesh->getPolyArea(last, &area);
    }
    return NavMeshHit{point, glm::distance(start, point), area};
}

void NavigationSystem::SetAreaCost(int area, float cost) {
    assert(area >= 0 && area < navareas::kCount && cost >= 1.0f);
    impl_->areaCost[static_cast<std::size_t>(area)] = cost;
    for (FilterEntry& entry : impl_->filters) {
        entry.filter.setAreaCost(area, cost);
    }
}

float NavigationSystem::GetAreaCost(int area) const {
    assert(area >= 0 && area < navareas::kCount);
    return impl_->areaCost[static_cast<std::size_t>(area)];
}

void NavigationSystem::OnFrameMotion(float frameSeconds) {
    stats_.agents = stats_.onMesh = stats_.direct = stats_.following = stats_.pending = 0;
    stats_.plansLastFrame = 0;
    stats_.directChecksLastFrame = 0;
    if (frameSeconds <= 0.0f) {
        return;
    }
    Impl& m = *impl_;
    m.SyncAgents();
    m.UpdateRoutes(stats_);
    m.FillGrid();
    m.MoveAgents(frameSeconds, stats_);
}

void NavigationSystem::OnSceneUnload() {
    for (std::uint32_t slot = 0; slot < static_cast<std::uint32_t>(kMaxPieces); ++slot) {
        if (impl_->pieces[slot].present) {
            RemoveData({slot, impl_->pieces[slot].generation});
        }
    }
}

// ---- the agents' side ----

std::uint32_t NavigationSystem::RegisterAgent(NavMeshAgent& agent) {
    Impl& m = *impl_;
    auto slot = static_cast<std::uint32_t>(m.slots.size());
    AgentSlot& s = m.slots.emplace_back();
    s.ref = &agent;
    s.agent = &agent;
    s.mask = static_cast<std::uint32_t>(agent.areaMask) & navareas::kAllAreas;
    s.filter = m.FilterIndex(s.mask);
    s.radius = std::max(0.01f, agent.radius);
    Transform& t = agent.transform();
    glm::vec3 forward = t.forward();
    s.yaw = std::atan2(forward.x, forward.z);
    s.writtenLocal = t.localPosition();
    m.Snap(s, t.position());
    return slot;
}

void NavigationSystem::UnregisterAgent(std::uint32_t slot) {
    Impl& m = *impl_;
    assert(slot < m.slots.size());
    if (slot + 1 != m.slots.size()) {
        m.slots[slot] = std::move(m.slots.back());
        if (NavMeshAgent* moved = m.slots[slot].ref.Get()) {
            moved->slot_ = slot;
        }
    }
    m.slots.pop_back();
}

bool NavigationSystem::AgentOnMesh(std::uint32_t slot) const {
    return impl_->slots[slot].onMesh;
}

bool NavigationSystem::AgentHasRoute(std::uint32_t slot) const {
    return impl_->slots[slot].route != Route::None;
}

bool NavigationSystem::AgentPending(std::uint32_t slot) const {
    return impl_->slots[slot].planWanted;
}

glm::vec3 NavigationSystem::AgentVelocity(std::uint32_t slot) const {
    return impl_->slots[slot].velocity;
}

glm::vec3 NavigationSystem::AgentSteeringTarget(std::uint32_t slot) const {
    AgentSlot& s = impl_->slots[slot];
    const NavMeshAgent* agent = s.ref.Get();
    if (agent == nullptr || s.route == Route::None) {
        return s.position;
    }
    return impl_->Steer(s, agent->destination_, 1).aim;
}

float NavigationSystem::AgentRemainingDistance(std::uint32_t slot) const {
    AgentSlot& s = impl_->slots[slot];
    const NavMeshAgent* agent = s.ref.Get();
    if (agent == nullptr || s.route == Route::None) {
        return 0.0f;
    }
    Impl::Steering steering = impl_->Steer(s, agent->destination_, kMaxCorners);
    return steering.toEnd == FLT_MAX ? DistanceXZ(s.position, agent->destination_) : steering.toEnd;
}

NavPathStatus NavigationSystem::AgentPathStatus(std::uint32_t slot) const {
    return impl_->slots[slot].status;
}

int NavigationSystem::AgentPlanCount(std::uint32_t slot) const {
    return impl_->slots[slot].plans;
}

void NavigationSystem::AgentDestinationReset(std::uint32_t slot) {
    Impl::ClearRoute(impl_->slots[slot]);
}

bool NavigationSystem::AgentWarp(std::uint32_t slot, const glm::vec3& position) {
    Impl& m = *impl_;
    AgentSlot& s = m.slots[slot];
    glm::vec3 before = s.position;
    bool wasOnMesh = s.onMesh;
    dtPolyRef beforePoly = s.poly;
    if (m.Snap(s, position)) {
        return true;
    }
    // No mesh there: the agent stays where it was.
    s.position = before;
    s.onMesh = wasOnMesh;
    s.poly = beforePoly;
    return false;
}

bool NavigationSystem::AgentMove(std::uint32_t slot, const glm::vec3& offset) {
    Impl& m = *impl_;
    AgentSlot& s = m.slots[slot];
    NavMeshAgent* agent = s.ref.Get();
    if (agent == nullptr) {
        return false;
    }
    Transform& t = agent->transform();
    if (s.onMesh && t.localPosition() != s.writtenLocal) {
        // Moved from outside since the last frame: the step starts where it was put.
        m.Snap(s, t.position());
    }
    if (!s.onMesh) {
        return false;
    }
    glm::vec3 target = s.position + offset;
    glm::vec3 result = target;
    std::array<dtPolyRef, kMaxVisited> visited{};
    int visitedCount = 0;
    dtStatus status = m.query->moveAlongSurface(s.poly, F(s.position), F(target), &m.FilterOf(s), F(result),
                                                visited.data(), &visitedCount, kMaxVisited);
    if (dtStatusFailed(status) || visitedCount == 0) {
        return false;
    }
    dtPolyRef poly = visited[static_cast<std::size_t>(visitedCount - 1)];
    float height = result.y;
    if (dtStatusSucceed(m.query->getPolyHeight(poly, F(result), &height))) {
        result.y = height;
    }
    s.position = result;
    s.poly = poly;
    s.blockedFrames = 0;
    Impl::ClearRoute(s);
    Impl::WritePosition(s, t);
    return true;
}

} // namespace engine
