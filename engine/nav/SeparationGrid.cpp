#include "engine/nav/SeparationGrid.h"

#include <algorithm>
#include <cassert>

namespace engine {

void SeparationGrid::Clear(float cellSize) {
    assert(cellSize > 0.0f);
    cellSize_ = cellSize;
    inverseCell_ = 1.0f / cellSize;
    points_.clear();
    sorted_.clear();
}

void SeparationGrid::Insert(std::uint32_t id, glm::vec2 point) {
    points_.push_back({point, id, 0});
}

void SeparationGrid::Build() {
    // A table of at least twice as many buckets as points keeps collisions rare; it only grows.
    std::uint32_t buckets = 64;
    while (buckets < points_.size() * 2) {
        buckets *= 2;
    }
    if (bucketStart_.size() < buckets + 1) {
        bucketStart_.resize(buckets + 1);
    }
    buckets = static_cast<std::uint32_t>(bucketStart_.size() - 1);
    mask_ = buckets - 1;

    // Counting sort by bucket: counts, running starts, then placement.
    std::fill(bucketStart_.begin(), bucketStart_.end(), 0u);
    for (Entry& e : points_) {
        e.bucket = BucketOf(CellOf(e.point.x), CellOf(e.point.y));
        ++bucketStart_[e.bucket + 1];
    }
    for (std::uint32_t b = 0; b < buckets; ++b) {
        bucketStart_[b + 1] += bucketStart_[b];
    }
    sorted_.resize(points_.size());
    for (const Entry& e : points_) {
        // bucketStart_[bucket] serves as the write cursor and ends at the next bucket's start.
        sorted_[bucketStart_[e.bucket]++] = e;
    }
    // Shift the cursors back: each bucket starts where the previous one ended.
    for (std::uint32_t b = buckets; b > 0; --b) {
        bucketStart_[b] = bucketStart_[b - 1];
    }
    bucketStart_[0] = 0;
}

} // namespace engine
