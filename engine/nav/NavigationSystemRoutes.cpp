#include <algorithm>
#include <cfloat>
#include <cmath>

#include <DetourNode.h>

#include "engine/nav/NavigationSystemImpl.h"

// Routes: a straight line where the mesh carries the agent to its destination, a planned path
// where it does not, and where either leads from the agent's place this frame.

namespace engine {

// Whether the mesh carries the agent in a straight line from where it stands to `goal`
// (within its areas, on the goal's level).
bool NavigationSystem::Impl::StraightReach(const AgentSlot& s, const glm::vec3& goal) {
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

void NavigationSystem::Impl::Decide(AgentSlot& s, const glm::vec3& goal, NavigationStats& stats) {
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

void NavigationSystem::Impl::SetDirect(AgentSlot& s, const glm::vec3& offset) {
    s.route = Route::Direct;
    s.planWanted = false;
    s.status = NavPathStatus::Complete;
    s.goalOffset = offset;
}

bool NavigationSystem::Impl::Plan(AgentSlot& s, NavigationStats& stats, int& nodesLeft) {
    const dtQueryFilter& filter = FilterOf(s);
    glm::vec3 goal = s.routeGoal;
    glm::vec3 reach(kEndReachAcross, kEndReachUpDown, kEndReachAcross);
    dtPolyRef endRef = 0;
    glm::vec3 end = goal;
    query->findNearestPoly(F(goal), F(reach), &filter, &endRef, F(end));
    const FrameSearch* search = nullptr;
    if (endRef != 0) {
        search = Search(s, endRef, end, stats, nodesLeft);
        if (search == nullptr) {
            return false;
        }
    }
    ++s.plans;
    ++stats.plansLastFrame;
    ++stats.plansTotal;
    s.planWanted = false;
    s.blockedFrames = 0;
    if (search == nullptr || dtStatusFailed(search->status) || search->count == 0) {
        ClearRoute(s);
        s.routeGoal = goal;
        s.noWay = true;
        return true;
    }
    const dtPolyRef* polys = searchPolys.data() + search->first;
    int count = search->count;
    dtPolyRef last = polys[count - 1];
    bool partial = dtStatusDetail(search->status, DT_PARTIAL_RESULT) || last != endRef;
    if (partial) {
        query->closestPointOnPoly(last, F(goal), F(end), nullptr);
    }
    if (!s.corridor) {
        TakeCorridor(s);
    }
    s.corridor->reset(s.poly, F(s.position));
    s.corridor->setCorridor(F(end), polys, count);
    s.corridorGoal = goal;
    s.route = Route::Path;
    s.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    s.goalOffset = end - goal;
    return true;
}

void NavigationSystem::Impl::TakeCorridor(AgentSlot& s) {
    if (corridorPool.empty()) {
        // Made in batches, so that they lie together in memory rather than between the agents'
        // objects, which every frame walks.
        for (int i = 0; i < kCorridorBatch; ++i) {
            corridorPool.push_back(std::make_unique<dtPathCorridor>());
            // The corridor needs a slot beyond the longest path it is given.
            corridorPool.back()->init(kMaxPathPolys + 1);
        }
    }
    s.corridor = std::move(corridorPool.back());
    corridorPool.pop_back();
}

const FrameSearch* NavigationSystem::Impl::Search(const AgentSlot& s, dtPolyRef endRef, const glm::vec3& end,
                                                  NavigationStats& stats, int& nodesLeft) {
    std::size_t mask = searchTable.size() - 1;
    std::size_t at = (s.poly * 2654435761u ^ endRef * 40503u ^ static_cast<std::uint32_t>(s.filter)) & mask;
    for (; searchTable[at] >= 0; at = (at + 1) & mask) {
        const FrameSearch& known = searches[static_cast<std::size_t>(searchTable[at])];
        if (known.start == s.poly && known.end == endRef && known.filter == s.filter) {
            return &known;
        }
    }
    if (nodesLeft <= 0 || searches.size() * 2 >= searchTable.size()) {
        return nullptr;
    }
    FrameSearch& search = searches.emplace_back();
    search.start = s.poly;
    search.end = endRef;
    search.filter = s.filter;
    search.first = static_cast<std::uint32_t>(searchPolys.size());
    search.status = query->findPath(s.poly, endRef, F(s.position), F(end), &FilterOf(s), pathPolys.data(),
                                    &search.count, kMaxPathPolys);
    if (dtStatusFailed(search.status)) {
        search.count = 0;
    }
    searchPolys.insert(searchPolys.end(), pathPolys.begin(), pathPolys.begin() + search.count);
    nodesLeft -= std::max(1, query->getNodePool()->getNodeCount());
    ++stats.searchesLastFrame;
    ++stats.searchesTotal;
    searchTable[at] = static_cast<std::int32_t>(searches.size() - 1);
    return &search;
}

// The corners ahead (at most `maxCorners`), for a Path route; the end's flag is on the last
// when it is among them.
int NavigationSystem::Impl::CornersAhead(AgentSlot& s, const glm::vec3& goal, int maxCorners) {
    glm::vec3 end = goal + s.goalOffset;
    if (goal != s.corridorGoal) {
        // The destination slid a little: the corridor's end follows it over the mesh.
        s.corridor->moveTargetPosition(F(end), query, &FilterOf(s));
        s.corridorGoal = goal;
    }
    return s.corridor->findCorners(straight.data(), straightFlags.data(), straightRefs.data(),
                                   std::min(maxCorners, kMaxCorners), query, &FilterOf(s));
}

NavigationSystem::Impl::Steering NavigationSystem::Impl::Steer(AgentSlot& s, const glm::vec3& goal,
                                                               int maxCorners) {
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

// Decides routes for changed destinations and serves the path requests of this frame.
void NavigationSystem::Impl::UpdateRoutes(NavigationStats& stats) {
    std::size_t requests = 0;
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
        } else {
            float tolerance = kRetargetMin + kRetargetShare * glm::distance(s.position, s.routeGoal);
            if (glm::distance(goal, s.routeGoal) > tolerance) {
                Decide(s, goal, stats);
            }
        }
        requests += s.planWanted ? 1 : 0;
    }
    if (requests > 0) {
        ServePlans(requests, stats);
    }
}

// Every request of the frame while the node budget lasts, in turn from the first one left
// waiting last frame; a request whose search was made this frame is served from it for free.
void NavigationSystem::Impl::ServePlans(std::size_t requests, NavigationStats& stats) {
    std::size_t tableSize = 16;
    while (tableSize < 2 * requests) {
        tableSize *= 2;
    }
    searchTable.assign(tableSize, -1);
    searches.clear();
    searchPolys.clear();
    int nodesLeft = kFrameSearchNodes;
    std::size_t n = slots.size();
    bool waiting = false;
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t index = (planCursor + k) % n;
        AgentSlot& s = slots[index];
        if (s.agent != nullptr && s.onMesh && s.planWanted && !Plan(s, stats, nodesLeft) && !waiting) {
            waiting = true;
            planCursor = index;
        }
    }
}
} // namespace engine
