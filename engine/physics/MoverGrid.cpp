/*
 * Collects boxes as they come, then turns them into one flat array of box indices grouped by hash
 * bucket, which the header's queries read. Insert only stores the box and widens the common
 * bounds. Build appends to large_ and entries_, so a Clear has to precede each refill.
 */
#include "engine/physics/MoverGrid.h"

#include <algorithm>

namespace engine {

void MoverGrid::Clear() {
    boxes_.clear();
    large_.clear();
    entries_.clear();
    sorted_.clear();
}

void MoverGrid::Insert(std::uint32_t id, const glm::vec3& min, const glm::vec3& max) {
    // The first box replaces the bounds left from the previous step, which Clear does not reset.
    if (boxes_.empty()) {
        boundsMin_ = min;
        boundsMax_ = max;
    } else {
        boundsMin_ = glm::min(boundsMin_, min);
        boundsMax_ = glm::max(boundsMax_, max);
    }
    boxes_.push_back({min, max, id});
}

void MoverGrid::Build() {
    // Each box goes into every cell it covers; the table's buckets are counted, then filled.
    if (visited_.size() < boxes_.size()) {
        visited_.resize(boxes_.size(), 0u);
    }
    // Queries count up from 1 after this, so a zero mark means not yet visited.
    std::fill(visited_.begin(), visited_.begin() + static_cast<std::ptrdiff_t>(boxes_.size()), 0u);
    query_ = 0;
    // A power of two, so that mask_ can pick the bucket: 20 boxes give 64.
    std::uint32_t buckets = 16;
    while (buckets < 2 * boxes_.size()) {
        buckets *= 2;
    }
    mask_ = buckets - 1;
    for (std::uint32_t i = 0; i < boxes_.size(); ++i) {
        const Box& box = boxes_[i];
        const std::int32_t cx0 = CellOf(box.min.x);
        const std::int32_t cz0 = CellOf(box.min.z);
        const std::int32_t cx1 = CellOf(box.max.x);
        const std::int32_t cz1 = CellOf(box.max.z);
        // 4 x 4 cells still go into the grid; 5 x 4 make the box large.
        if (static_cast<std::int64_t>(cx1 - cx0 + 1) * (cz1 - cz0 + 1) > kMaxCells) {
            large_.push_back(i);
            continue;
        }
        for (std::int32_t cz = cz0; cz <= cz1; ++cz) {
            for (std::int32_t cx = cx0; cx <= cx1; ++cx) {
                entries_.push_back({i, BucketOf(cx, cz)});
            }
        }
    }
    bucketStart_.assign(buckets + 1, 0u);
    for (const CellEntry& e : entries_) {
        ++bucketStart_[e.bucket + 1];
    }
    for (std::uint32_t b = 0; b < buckets; ++b) {
        bucketStart_[b + 1] += bucketStart_[b];
    }
    sorted_.resize(entries_.size());
    for (const CellEntry& e : entries_) {
        // bucketStart_[b] walks through b's run and ends at the next run's start.
        sorted_[bucketStart_[e.bucket]++] = e.box;
    }
    // Filling moved each start to its run's end. Bucket sizes 2, 0, 3 leave 2, 2, 5, 5; shifting
    // from the top restores 0, 2, 2, 5.
    for (std::uint32_t b = buckets; b > 0; --b) {
        bucketStart_[b] = bucketStart_[b - 1];
    }
    bucketStart_[0] = 0;
}

} // namespace engine
