#pragma once

// The baseline of the crowd benchmarks: a bare navigation-mesh crowd (DetourCrowd) of a given
// size on a copy of a mesh, every agent sent once to one far goal.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <glm/glm.hpp>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/nav/NavMeshBuildInput.h"
#include "engine/nav/NavMeshData.h"

namespace bench {

// The baseline's track: a flat box 24 units wide from z = -60 to z = 420, its top at y = 0.
constexpr float kTrackHalfWidth = 12.0f;
constexpr float kTrackStart = -60.0f;
constexpr float kTrackEnd = 420.0f;

inline engine::NavMeshData::BuildResult BuildTrack() {
    engine::NavMeshBuildInput input;
    input.AddBox(glm::vec3(0.0f, -0.25f, (kTrackStart + kTrackEnd) * 0.5f),
                 glm::vec3(2.0f * kTrackHalfWidth, 0.5f, kTrackEnd - kTrackStart));
    return engine::NavMeshData::Build(input);
}

// The far goal every baseline agent is sent to.
inline glm::vec3 TrackGoal() {
    return glm::vec3(0.0f, 0.0f, kTrackEnd - 20.0f);
}

// Where member i of a benchmark crowd starts: rows of 20, 0.8 apart, behind the origin.
inline glm::vec3 MemberStart(int i) {
    int column = i % 20;
    int row = i / 20;
    return glm::vec3(-7.6f + 0.8f * static_cast<float>(column), 0.0f, -3.0f - 0.8f * static_cast<float>(row));
}

// The baseline: a bare navigation-mesh crowd on a copy of the same mesh, one far goal set once.
struct BaselineCrowd {
    std::vector<std::uint8_t> tile;
    dtNavMesh* mesh = nullptr;
    dtCrowd* crowd = nullptr;
    float frame = 1.0f / 60.0f;
    // Agents the crowd took (a start off the mesh is refused).
    int added = 0;

    BaselineCrowd(const engine::NavMeshData& data, int members, const glm::vec3& goal, float frameSeconds)
        : tile(data.tileData()), frame(frameSeconds) {
        mesh = dtAllocNavMesh();
        mesh->init(tile.data(), static_cast<int>(tile.size()), 0);
        crowd = dtAllocCrowd();
        crowd->init(members, 0.3f, mesh);
        dtObstacleAvoidanceParams avoidance;
        std::memcpy(&avoidance, crowd->getObstacleAvoidanceParams(0), sizeof(avoidance));
        avoidance.velBias = 0.5f;
        avoidance.adaptiveDivs = 5;
        avoidance.adaptiveRings = 2;
        avoidance.adaptiveDepth = 1;
        crowd->setObstacleAvoidanceParams(0, &avoidance);

        dtCrowdAgentParams params{};
        params.radius = 0.3f;
        params.height = 2.0f;
        params.maxAcceleration = 20.0f;
        params.maxSpeed = 8.0f;
        params.collisionQueryRange = params.radius * 12.0f;
        params.pathOptimizationRange = params.radius * 30.0f;
        params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_SEPARATION |
                             DT_CROWD_OBSTACLE_AVOIDANCE;
        params.obstacleAvoidanceType = 0;
        params.separationWeight = 2.0f;
        // A crowd too long for the track behind the start moves forward onto it.
        float rows = static_cast<float>((members + 19) / 20);
        float shift = std::max(0.0f, 0.8f * rows + 3.0f - (-5.0f - kTrackStart));
        for (int i = 0; i < members; ++i) {
            glm::vec3 at = MemberStart(i) + glm::vec3(0.0f, 0.0f, shift);
            added += crowd->addAgent(&at.x, &params) >= 0 ? 1 : 0;
        }
        float reach[3] = {2.0f, 4.0f, 2.0f};
        dtPolyRef goalRef = 0;
        glm::vec3 onMesh = goal;
        crowd->getNavMeshQuery()->findNearestPoly(&goal.x, reach, crowd->getFilter(0), &goalRef, &onMesh.x);
        for (int i = 0; i < members; ++i) {
            crowd->requestMoveTarget(i, goalRef, &onMesh.x);
        }
    }
    ~BaselineCrowd() {
        dtFreeCrowd(crowd);
        dtFreeNavMesh(mesh);
    }

    void Step() { crowd->update(frame, nullptr); }

    int Waiting() const {
        int waiting = 0;
        for (int i = 0; i < crowd->getAgentCount(); ++i) {
            unsigned char state = crowd->getAgent(i)->targetState;
            waiting += state == DT_CROWDAGENT_TARGET_REQUESTING ||
                               state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                               state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH
                           ? 1
                           : 0;
        }
        return waiting;
    }
};

} // namespace bench
