#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// A spatial hash of points on the ground plane (x, z) for neighbour queries within a short
// range: what keeps crowd members apart without comparing every pair. The navigation system
// refills it once per frame (Clear, Insert for every moving agent, Build), then asks each
// agent's neighbours. Cells hash into a table sized from the point count, so a frame costs
// O(points) and, once the largest crowd has been seen, allocates nothing.
class SeparationGrid {
public:
    // Starts a new frame. cellSize: world units, at least the largest query range. [Limit: > 0]
    void Clear(float cellSize);
    // Adds a point with a caller's id (the agent's slot).
    void Insert(std::uint32_t id, glm::vec2 point);
    // Sorts the points into their cells; call once after the inserts, before the queries.
    void Build();

    // Calls fn(id, point, distanceSquared) for every point within `range` of `point` (itself
    // included, at distance 0), stopping early when fn returns false. range <= cellSize.
    template <class Fn> void ForEachNear(glm::vec2 point, float range, Fn&& fn) const;

    std::size_t size() const { return points_.size(); }
    float cellSize() const { return cellSize_; }

private:
    struct Entry {
        glm::vec2 point;
        std::uint32_t id;
        std::uint32_t bucket;
    };
    std::uint32_t BucketOf(std::int32_t cx, std::int32_t cz) const {
        std::uint32_t h =
            static_cast<std::uint32_t>(cx) * 73856093u ^ static_cast<std::uint32_t>(cz) * 19349663u;
        return h & mask_;
    }
    std::int32_t CellOf(float v) const { return static_cast<std::int32_t>(std::floor(v * inverseCell_)); }

    float cellSize_ = 1.0f;
    float inverseCell_ = 1.0f;
    std::uint32_t mask_ = 0;
    std::vector<Entry> points_;
    std::vector<Entry> sorted_;
    // Start of each bucket's run in sorted_, plus one end marker.
    std::vector<std::uint32_t> bucketStart_;
};

template <class Fn> void SeparationGrid::ForEachNear(glm::vec2 point, float range, Fn&& fn) const {
    if (sorted_.empty()) {
        return;
    }
    const float rangeSquared = range * range;
    const std::int32_t cx = CellOf(point.x);
    const std::int32_t cz = CellOf(point.y);
    // The 3 x 3 cells around the point; two cells may share a bucket, which is visited once.
    std::uint32_t visited[9];
    int visitedCount = 0;
    for (std::int32_t dz = -1; dz <= 1; ++dz) {
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
            const std::uint32_t bucket = BucketOf(cx + dx, cz + dz);
            bool seen = false;
            for (int i = 0; i < visitedCount; ++i) {
                seen = seen || visited[i] == bucket;
            }
            if (seen) {
                continue;
            }
            visited[visitedCount++] = bucket;
            for (std::uint32_t i = bucketStart_[bucket], end = bucketStart_[bucket + 1]; i < end; ++i) {
                const Entry& e = sorted_[i];
                const glm::vec2 d = e.point - point;
                const float distanceSquared = d.x * d.x + d.y * d.y;
                if (distanceSquared <= rangeSquared && !fn(e.id, e.point, distanceSquared)) {
                    return;
                }
            }
        }
    }
}

} // namespace engine
