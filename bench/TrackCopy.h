#pragma once

// A private copy of a Detour mesh (its parameters and every tile), so that a benchmark crowd
// walks the very ground of a loaded level without sharing the game's mesh.

#include <cstdint>
#include <cstring>
#include <vector>

#include <glm/glm.hpp>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

namespace bench {

struct TrackCopy {
    dtNavMesh* mesh = nullptr;
    // The tiles' bounds together, world units.
    glm::vec3 low{0.0f};
    glm::vec3 high{0.0f};

    explicit TrackCopy(const dtNavMesh& original) {
        mesh = dtAllocNavMesh();
        mesh->init(original.getParams());
        bool first = true;
        for (int i = 0; i < original.getMaxTiles(); ++i) {
            const dtMeshTile* tile = original.getTile(i);
            if (tile == nullptr || tile->header == nullptr || tile->dataSize <= 0) {
                continue;
            }
            // The mesh frees what it owns with dtFree, so the copy comes from dtAlloc.
            auto* data = static_cast<unsigned char*>(dtAlloc(tile->dataSize, DT_ALLOC_PERM));
            std::memcpy(data, tile->data, static_cast<std::size_t>(tile->dataSize));
            mesh->addTile(data, tile->dataSize, DT_TILE_FREE_DATA, 0, nullptr);
            glm::vec3 lo(tile->header->bmin[0], tile->header->bmin[1], tile->header->bmin[2]);
            glm::vec3 hi(tile->header->bmax[0], tile->header->bmax[1], tile->header->bmax[2]);
            low = first ? lo : glm::min(low, lo);
            high = first ? hi : glm::max(high, hi);
            first = false;
        }
    }
    ~TrackCopy() { dtFreeNavMesh(mesh); }
    TrackCopy(const TrackCopy&) = delete;
    TrackCopy& operator=(const TrackCopy&) = delete;

    // A point at the far end of the tiles' bounds, seen from `from` in the direction `ahead`.
    glm::vec3 FarEnd(const glm::vec3& from, const glm::vec3& ahead) const {
        glm::vec3 goal = from;
        if (std::abs(ahead.z) >= std::abs(ahead.x)) {
            goal.z = ahead.z >= 0.0f ? high.z - 2.0f : low.z + 2.0f;
        } else {
            goal.x = ahead.x >= 0.0f ? high.x - 2.0f : low.x + 2.0f;
        }
        return goal;
    }
};

} // namespace bench
