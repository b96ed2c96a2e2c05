#pragma once

// The like-for-like baseline of the game benchmark: a bare DetourCrowd doing the work the game's
// agents do, on the same ground. It walks a copy of the loaded level's mesh, its agents start
// where the game's members stand and have their radius, speed and acceleration, and it keeps them
// apart by separation alone (no obstacle avoidance, as the game's agents), every agent sent once
// to one far goal ahead of the crowd.

#include <algorithm>
#include <vector>

#include <glm/glm.hpp>

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include "bench/TrackCopy.h"

namespace bench {

struct AgentSettings {
    float radius = 0.5f;
    float height = 2.0f;
    float speed = 3.5f;
    float acceleration = 8.0f;
    float separationWeight = 1.0f;
};

// How far the game's separation reaches, in sums of radii.
constexpr float kSeparationRange = 1.5f;

struct LikeForLikeCrowd {
    TrackCopy track;
    dtCrowd* crowd = nullptr;
    float frame = 1.0f / 60.0f;
    int added = 0;

    LikeForLikeCrowd(const dtNavMesh& mesh, const std::vector<glm::vec3>& starts, const AgentSettings& agent,
                     const glm::vec3& goal, float frameSeconds)
        : track(mesh), frame(frameSeconds) {
        crowd = dtAllocCrowd();
        crowd->init(static_cast<int>(std::max<std::size_t>(1, starts.size())), agent.radius, track.mesh);
        dtCrowdAgentParams params{};
        params.radius = agent.radius;
        params.height = agent.height;
        params.maxAcceleration = agent.acceleration;
        params.maxSpeed = agent.speed;
        params.collisionQueryRange = 2.0f * agent.radius * kSeparationRange;
        params.pathOptimizationRange = agent.radius * 30.0f;
        params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION;
        params.separationWeight = agent.separationWeight;
        for (const glm::vec3& at : starts) {
            added += crowd->addAgent(&at.x, &params) >= 0 ? 1 : 0;
        }
        float reach[3] = {4.0f, 8.0f, 4.0f};
        dtPolyRef goalRef = 0;
        glm::vec3 onMesh = goal;
        crowd->getNavMeshQuery()->findNearestPoly(&goal.x, reach, crowd->getFilter(0), &goalRef, &onMesh.x);
        for (int i = 0; i < crowd->getAgentCount(); ++i) {
            crowd->requestMoveTarget(i, goalRef, &onMesh.x);
        }
    }
    ~LikeForLikeCrowd() { dtFreeCrowd(crowd); }
    LikeForLikeCrowd(const LikeForLikeCrowd&) = delete;
    LikeForLikeCrowd& operator=(const LikeForLikeCrowd&) = delete;

    void Step() { crowd->update(frame, nullptr); }
};

} // namespace bench
