#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// Boxes sorted into a uniform grid over the ground plane (x, z), for the physics world's movers:
// the solid colliders of kinematic bodies that stay out of Bullet's broadphase. The world
// refills it once per step (Clear, Insert for every mover, Build: a counting sort, O(boxes)),
// then trigger volumes ask for the boxes that meet theirs and rays for the boxes along them.
// Cells hash into a table sized from the box count; once the largest crowd has been seen a
// step allocates nothing. A box spanning many cells is kept on a short list that every query
// reads instead.
class MoverGrid {
public:
    // Starts a new step.
    void Clear();
    // Adds a box (world units) with a caller's id (the collider's slot). [Limit: id < 2^31]
    void Insert(std::uint32_t id, const glm::vec3& min, const glm::vec3& max);
    // Sorts the boxes into their cells; call once after the inserts, before the queries.
    void Build();

    // Calls fn(id) once for every box that meets [min, max] (touching counts).
    template <class Fn> void ForEachInBox(const glm::vec3& min, const glm::vec3& max, Fn&& fn) const;
    // Calls fn(id) once for every box that the segment from `from` to `to` may cross.
    template <class Fn> void ForEachAlongSegment(glm::vec3 from, glm::vec3 to, Fn&& fn) const;

    std::size_t size() const { return boxes_.size(); }
    // The box around all the boxes, while the grid is not empty().
    bool empty() const { return boxes_.empty(); }
    const glm::vec3& boundsMin() const { return boundsMin_; }
    const glm::vec3& boundsMax() const { return boundsMax_; }

    // World units per cell.
    static constexpr float kCellSize = 2.0f;

private:
    struct Box {
        glm::vec3 min;
        glm::vec3 max;
        std::uint32_t id;
    };
    struct CellEntry {
        std::uint32_t box;
        std::uint32_t bucket;
    };
    // A box over more cells than this goes on the list of large boxes.
    static constexpr std::int32_t kMaxCells = 16;

    static std::int32_t CellOf(float v) {
        return static_cast<std::int32_t>(std::floor(v * (1.0f / kCellSize)));
    }
    std::uint32_t BucketOf(std::int32_t cx, std::int32_t cz) const {
        std::uint32_t h =
            static_cast<std::uint32_t>(cx) * 73856093u ^ static_cast<std::uint32_t>(cz) * 19349663u;
        return h & mask_;
    }
    // Visits the boxes of the cells cx0..cx1 x cz0..cz1 and the large ones, each once.
    template <class Fn>
    void ForEachInCells(std::int32_t cx0, std::int32_t cz0, std::int32_t cx1, std::int32_t cz1,
                        Fn&& fn) const;
    // Narrows [enter, leave] (fractions of the segment from + t * delta) to the part inside the
    // box [lo, hi], slab by slab; false when no part is inside.
    static bool ClipToBox(const glm::vec3& from, const glm::vec3& delta, const glm::vec3& lo,
                          const glm::vec3& hi, float& enter, float& leave) {
        for (int axis = 0; axis < 3; ++axis) {
            if (delta[axis] == 0.0f) {
                if (from[axis] < lo[axis] || from[axis] > hi[axis]) {
                    return false;
                }
                continue;
            }
            float t0 = (lo[axis] - from[axis]) / delta[axis];
            float t1 = (hi[axis] - from[axis]) / delta[axis];
            if (t0 > t1) {
                std::swap(t0, t1);
            }
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            if (enter > leave) {
                return false;
            }
        }
        return true;
    }
    static bool Overlap(const Box& box, const glm::vec3& min, const glm::vec3& max) {
        return box.min.x <= max.x && box.max.x >= min.x && box.min.y <= max.y && box.max.y >= min.y &&
               box.min.z <= max.z && box.max.z >= min.z;
    }

    std::vector<Box> boxes_;
    std::vector<std::uint32_t> large_;
    std::vector<CellEntry> entries_;
    std::vector<std::uint32_t> sorted_;
    // Start of each bucket's run in sorted_, plus one end marker.
    std::vector<std::uint32_t> bucketStart_;
    std::uint32_t mask_ = 0;
    glm::vec3 boundsMin_{0.0f};
    glm::vec3 boundsMax_{0.0f};
    // The query that last visited each box, so that a box in several cells is reported once.
    mutable std::vector<std::uint32_t> visited_;
    mutable std::uint32_t query_ = 0;
};

template <class Fn>
void MoverGrid::ForEachInCells(std::int32_t cx0, std::int32_t cz0, std::int32_t cx1, std::int32_t cz1,
                               Fn&& fn) const {
    if (++query_ == 0) {
        std::fill(visited_.begin(), visited_.end(), 0u);
        query_ = 1;
    }
    auto visit = [&](std::uint32_t box) {
        if (visited_[box] != query_) {
            visited_[box] = query_;
            fn(boxes_[box]);
        }
    };
    for (std::uint32_t box : large_) {
        visit(box);
    }
    if (sorted_.empty()) {
        return;
    }
    // A query wider than the table visits every bucket once instead of each cell.
    if (static_cast<std::int64_t>(cx1 - cx0 + 1) * (cz1 - cz0 + 1) > static_cast<std::int64_t>(mask_) + 1) {
        for (std::uint32_t box : sorted_) {
            visit(box);
        }
        return;
    }
    for (std::int32_t cz = cz0; cz <= cz1; ++cz) {
        for (std::int32_t cx = cx0; cx <= cx1; ++cx) {
            const std::uint32_t bucket = BucketOf(cx, cz);
            for (std::uint32_t i = bucketStart_[bucket], end = bucketStart_[bucket + 1]; i < end; ++i) {
                visit(sorted_[i]);
            }
        }
    }
}

template <class Fn> void MoverGrid::ForEachInBox(const glm::vec3& min, const glm::vec3& max, Fn&& fn) const {
    if (boxes_.empty()) {
        return;
    }
    ForEachInCells(CellOf(min.x), CellOf(min.z), CellOf(max.x), CellOf(max.z), [&](const Box& box) {
        if (Overlap(box, min, max)) {
            fn(box.id);
        }
    });
}

template <class Fn> void MoverGrid::ForEachAlongSegment(glm::vec3 from, glm::vec3 to, Fn&& fn) const {
    if (boxes_.empty()) {
        return;
    }
    // Only the part of the segment inside the grid's bounds can meet a box.
    float enter = 0.0f;
    float leave = 1.0f;
    const glm::vec3 delta = to - from;
    if (!ClipToBox(from, delta, boundsMin_, boundsMax_, enter, leave)) {
        return;
    }
    const glm::vec3 a = from + delta * enter;
    const glm::vec3 b = from + delta * leave;
    // Clipping rounds: a cell's margin around the clipped part keeps every box it may cross.
    const glm::vec3 low = glm::min(a, b) - glm::vec3(1e-3f);
    const glm::vec3 high = glm::max(a, b) + glm::vec3(1e-3f);
    ForEachInCells(CellOf(low.x), CellOf(low.z), CellOf(high.x), CellOf(high.z), [&](const Box& box) {
        // The segment against the box, with the same slack.
        float t0 = 0.0f;
        float t1 = 1.0f;
        if (ClipToBox(from, delta, box.min - glm::vec3(1e-3f), box.max + glm::vec3(1e-3f), t0, t1)) {
            fn(box.id);
        }
    });
}

} // namespace engine
