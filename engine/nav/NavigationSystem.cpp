/*
 * Sets up the Detour mesh and query, runs the agents' frame in a fixed order, and answers each
 * agent by its index into one packed array of slots. Registering appends a slot. Unregistering
 * fills the gap with the last slot and tells that slot's agent its new index, so an index must be
 * read from the agent afresh, not kept elsewhere. Slots share cached filters, one per area mask,
 * and area costs live both in a table and in those filters.
 */
#include "engine/nav/NavigationSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationSystemImpl.h"

// The system, its filters, its frame and what its agents ask of it. The mesh pieces, the queries,
// the routes and the agents' steps have files of their own (NavigationSystem*.cpp).

namespace engine {

// Detour can be built with 64-bit references; such a build stops here at compile time.
static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t), "the engine expects 32-bit polygon references");

NavigationSystem::Impl::Impl() {
    areaCost.fill(1.0f);
    mesh = dtAllocNavMesh();
    query = dtAllocNavMeshQuery();
    dtNavMeshParams params{};
    // One grid tile spans the whole world, from -kWorldHalfSize to +kWorldHalfSize on x and z, so
    // the world origin lies at its middle.
    params.orig[0] = -kWorldHalfSize;
    params.orig[1] = 0.0f;
    params.orig[2] = -kWorldHalfSize;
    params.tileWidth = 2.0f * kWorldHalfSize;
    params.tileHeight = 2.0f * kWorldHalfSize;
    params.maxTiles = kMaxPieces;
    params.maxPolys = kMaxPolysPerPiece;
    // The call stands outside the assert, since a build with NDEBUG drops the assert's expression
    // and would leave the mesh without its set-up.
    [[maybe_unused]] dtStatus meshStatus = mesh->init(&params);
    assert(dtStatusSucceed(meshStatus));
    [[maybe_unused]] dtStatus queryStatus = query->init(mesh, kSearchNodes);
    assert(dtStatusSucceed(queryStatus));
    // Room, not a limit: a fifth mask reallocates the vector, which is why slots keep an index
    // instead of a pointer.
    filters.reserve(4);
}

NavigationSystem::Impl::~Impl() {
    // The mesh points into the pieces' bytes: it goes first.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

// Detour admits a polygon when its flags share a bit with the include flags, so a mask of 0 admits
// none.
void NavigationSystem::Impl::FillFilter(dtQueryFilter& filter, std::uint32_t mask) const {
    filter.setIncludeFlags(static_cast<unsigned short>(mask & navareas::kAllAreas));
    filter.setExcludeFlags(0);
    for (int area = 0; area < navareas::kCount; ++area) {
        filter.setAreaCost(area, areaCost[static_cast<std::size_t>(area)]);
    }
}

// Agents with equal masks get the same entry, so the list grows with the number of different
// masks, not of agents.
int NavigationSystem::Impl::FilterIndex(std::uint32_t mask) {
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

// Each cached filter holds its own copy of the costs, so both places must change together. Costs
// under 1 would make Detour's straight-line estimate exceed the true cost and spoil its search.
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
    stats_.searchesLastFrame = 0;
    stats_.directChecksLastFrame = 0;
    // With no time passed nothing moves, and the per-frame counts stay at zero even with live
    // agents; the totals are kept.
    if (frameSeconds <= 0.0f) {
        return;
    }
    Impl& m = *impl_;
    m.SyncAgents();
    m.UpdateRoutes(stats_);
    m.FillGrid();
    m.MoveAgents(frameSeconds, stats_);
}

// ---- the agents' side ----

std::uint32_t NavigationSystem::RegisterAgent(NavMeshAgent& agent) {
    Impl& m = *impl_;
    auto slot = static_cast<std::uint32_t>(m.slots.size());
    AgentSlot& s = m.slots.emplace_back();
    s.ref = &agent;
    s.agent = &agent;
    // Unused bits go first, so masks that differ only in them find the same filter.
    s.mask = static_cast<std::uint32_t>(agent.areaMask) & navareas::kAllAreas;
    s.filter = m.FilterIndex(s.mask);
    s.radius = std::max(0.01f, agent.radius);
    Transform& t = agent.transform();
    glm::vec3 forward = t.forward();
    // Yaw is measured from +z toward +x: forward (0, 0, 1) gives 0, and (1, 0, 0) gives about
    // 1.57.
    s.yaw = std::atan2(forward.x, forward.z);
    s.writtenLocal = t.localPosition();
    m.TakeCorridor(s);
    // The result is ignored: an agent off the mesh still gets its slot.
    m.Snap(s, t.position());
    return slot;
}

void NavigationSystem::UnregisterAgent(std::uint32_t slot) {
    Impl& m = *impl_;
    assert(slot < m.slots.size());
    if (m.slots[slot].corridor) {
        // Kept for the next agent that needs a path (a member who joins, the next level's crowd).
        m.corridorPool.push_back(std::move(m.slots[slot].corridor));
    }
    // With five slots, removing 1 moves slot 4 into 1 and sets that agent's slot_ to 1. The last
    // slot needs no move and is just popped.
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
    // Without a route the target is the agent's own position, so the direction to it is zero.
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
    // FLT_MAX means Steer gave no length within kMaxCorners corners; the straight distance then
    // stands in and leaves out detours.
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
    // Snap may change these three fields even when it finds no mesh, so they are saved first.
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
    // The comparison is exact: any difference from the last written value counts as an outside
    // move.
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
    // The step slides along walls instead of crossing them, so the result can fall short of the
    // target. The last visited polygon becomes the agent's new one.
    dtStatus status = m.query->moveAlongSurface(s.poly, F(s.position), F(target), &m.FilterOf(s), F(result),
                                                visited.data(), &visitedCount, kMaxVisited);
    if (dtStatusFailed(status) || visitedCount == 0) {
        return false;
    }
    dtPolyRef poly = visited[static_cast<std::size_t>(visitedCount - 1)];
    // moveAlongSurface does not project its result onto the surface, so the height is looked up
    // separately; if that fails, the result's own y stays.
    float height = result.y;
    if (dtStatusSucceed(m.query->getPolyHeight(poly, F(result), &height))) {
        result.y = height;
    }
    s.position = result;
    s.poly = poly;
    s.blockedFrames = 0;
    // The old route started from the place the agent has just left.
    Impl::ClearRoute(s);
    Impl::WritePosition(s, t);
    return true;
}

} // namespace engine
