#include <algorithm>
#include <cfloat>
#include <cmath>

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

void NavigationSystem::Impl::Plan(AgentSlot& s, NavigationStats& stats) {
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
    if (!s.corridor && !corridorPool.empty()) {
        s.corridor = std::move(corridorPool.back());
        corridorPool.pop_back();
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

// Decides routes for changed destinations and runs the path searches of this frame.
void NavigationSystem::Impl::UpdateRoutes(NavigationStats& stats) {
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
} // namespace engine
