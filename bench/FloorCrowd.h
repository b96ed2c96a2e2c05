#pragma once

// The floor of the game benchmark: the least a crowd step can do for the game's crowd, in plain
// arrays on one thread, on a copy of the loaded level's mesh. Each frame a leader walks ahead and
// every member
//   - aims at its formation point (where it stood from the leader at the start),
//   - steers toward it within its speed and acceleration,
//   - is pushed apart from at most 8 neighbours found in a counting-sort grid,
//   - moves over the mesh with one moveAlongSurface and one getPolyHeight,
//   - writes its position and its yaw.
// Nothing the game does beyond this (animators, physics, triggers, labels, corners, queues) is
// in it: a frame of the game cannot cost less than this.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include <DetourNavMeshQuery.h>

#include "bench/LikeForLikeCrowd.h"
#include "bench/TrackCopy.h"

namespace bench {

struct FloorCrowd {
    TrackCopy track;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    AgentSettings agent;
    float frame = 1.0f / 60.0f;

    // The leader, and per member: position, velocity, polygon, formation offset, yaw.
    glm::vec3 leader{0.0f};
    glm::vec3 leaderStep{0.0f};
    std::vector<glm::vec3> position, velocity, offset;
    std::vector<dtPolyRef> poly;
    std::vector<float> yaw;
    int added = 0;

    // The counting-sort grid: members sorted by cell, with each cell's first index.
    float cell = 1.0f;
    glm::ivec2 cellLow{0}, cells{1};
    std::vector<std::uint32_t> cellOf, cellStart, sorted;

    FloorCrowd(const dtNavMesh& mesh, const std::vector<glm::vec3>& starts, const glm::vec3& leaderAt,
               const AgentSettings& settings, const glm::vec3& goal, float frameSeconds)
        : track(mesh), agent(settings), frame(frameSeconds), leader(leaderAt) {
        query = dtAllocNavMeshQuery();
        query->init(track.mesh, 256);
        glm::vec3 ahead = goal - leaderAt;
        ahead.y = 0.0f;
        float length = glm::length(ahead);
        leaderStep = length > 0.0f ? ahead / length * (agent.speed * frame) : glm::vec3(0.0f);
        float reach[3] = {2.0f, 4.0f, 2.0f};
        for (const glm::vec3& at : starts) {
            dtPolyRef ref = 0;
            glm::vec3 onMesh = at;
            query->findNearestPoly(&at.x, reach, &filter, &ref, &onMesh.x);
            if (ref == 0) {
                continue;
            }
            position.push_back(onMesh);
            velocity.push_back(glm::vec3(0.0f));
            offset.push_back(onMesh - leaderAt);
            poly.push_back(ref);
            yaw.push_back(0.0f);
        }
        added = static_cast<int>(position.size());
        cell = 2.0f * agent.radius * kSeparationRange;
        cellOf.resize(position.size());
        sorted.resize(position.size());
    }
    ~FloorCrowd() { dtFreeNavMeshQuery(query); }
    FloorCrowd(const FloorCrowd&) = delete;
    FloorCrowd& operator=(const FloorCrowd&) = delete;

    void BuildGrid() {
        glm::vec2 low(position.empty() ? 0.0f : position[0].x, position.empty() ? 0.0f : position[0].z);
        glm::vec2 high = low;
        for (const glm::vec3& p : position) {
            low = glm::min(low, glm::vec2(p.x, p.z));
            high = glm::max(high, glm::vec2(p.x, p.z));
        }
        cellLow = glm::ivec2(glm::floor(low / cell));
        cells = glm::ivec2(glm::floor(high / cell)) - cellLow + glm::ivec2(1);
        cellStart.assign(static_cast<std::size_t>(cells.x) * static_cast<std::size_t>(cells.y) + 1, 0);
        for (std::size_t i = 0; i < position.size(); ++i) {
            glm::ivec2 c = glm::ivec2(glm::floor(glm::vec2(position[i].x, position[i].z) / cell)) - cellLow;
            cellOf[i] = static_cast<std::uint32_t>(c.y * cells.x + c.x);
            ++cellStart[cellOf[i] + 1];
        }
        for (std::size_t c = 1; c < cellStart.size(); ++c) {
            cellStart[c] += cellStart[c - 1];
        }
        std::vector<std::uint32_t>& next = sortScratch;
        next.assign(cellStart.begin(), cellStart.end() - 1);
        for (std::size_t i = 0; i < position.size(); ++i) {
            sorted[next[cellOf[i]]++] = static_cast<std::uint32_t>(i);
        }
    }

    glm::vec3 Separation(std::size_t i) const {
        const glm::vec3& here = position[i];
        glm::ivec2 c(static_cast<int>(cellOf[i] % static_cast<std::uint32_t>(cells.x)),
                     static_cast<int>(cellOf[i] / static_cast<std::uint32_t>(cells.x)));
        float range = 2.0f * agent.radius * kSeparationRange;
        glm::vec3 push(0.0f);
        int neighbours = 0;
        for (int dz = -1; dz <= 1 && neighbours < 8; ++dz) {
            for (int dx = -1; dx <= 1 && neighbours < 8; ++dx) {
                glm::ivec2 n = c + glm::ivec2(dx, dz);
                if (n.x < 0 || n.y < 0 || n.x >= cells.x || n.y >= cells.y) {
                    continue;
                }
                std::uint32_t k = static_cast<std::uint32_t>(n.y * cells.x + n.x);
                for (std::uint32_t e = cellStart[k]; e < cellStart[k + 1] && neighbours < 8; ++e) {
                    std::uint32_t j = sorted[e];
                    if (j == i) {
                        continue;
                    }
                    glm::vec2 away(here.x - position[j].x, here.z - position[j].z);
                    float d2 = glm::dot(away, away);
                    if (d2 >= range * range || d2 < 1e-8f) {
                        continue;
                    }
                    float d = std::sqrt(d2);
                    push += glm::vec3(away.x / d, 0.0f, away.y / d) * ((1.0f - d / range) * agent.speed);
                    ++neighbours;
                }
            }
        }
        return push * agent.separationWeight;
    }

    void Step() {
        leader += leaderStep;
        BuildGrid();
        float maxChange = agent.acceleration * frame;
        for (std::size_t i = 0; i < position.size(); ++i) {
            glm::vec3 to = leader + offset[i] - position[i];
            to.y = 0.0f;
            float distance = glm::length(to);
            glm::vec3 want = distance > 1e-4f ? to * (std::min(agent.speed, distance / frame) / distance)
                                              : glm::vec3(0.0f);
            want += Separation(i);
            float wantLength = glm::length(want);
            if (wantLength > agent.speed) {
                want *= agent.speed / wantLength;
            }
            glm::vec3 change = want - velocity[i];
            float changeLength = glm::length(change);
            if (changeLength > maxChange) {
                change *= maxChange / changeLength;
            }
            velocity[i] += change;
            glm::vec3 target = position[i] + velocity[i] * frame;
            glm::vec3 result;
            dtPolyRef visited[16];
            int visitedCount = 0;
            query->moveAlongSurface(poly[i], &position[i].x, &target.x, &filter, &result.x, visited,
                                    &visitedCount, 16);
            if (visitedCount > 0) {
                poly[i] = visited[visitedCount - 1];
            }
            float height = result.y;
            if (dtStatusSucceed(query->getPolyHeight(poly[i], &result.x, &height))) {
                result.y = height;
            }
            position[i] = result;
            if (glm::dot(velocity[i], velocity[i]) > 1e-6f) {
                yaw[i] = std::atan2(velocity[i].x, velocity[i].z);
            }
        }
    }

private:
    std::vector<std::uint32_t> sortScratch;
};

} // namespace bench
