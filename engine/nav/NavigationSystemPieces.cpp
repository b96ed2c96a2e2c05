/*
 * Copies baked tile data into one of a fixed set of slots, moves the copy to its offset and hands
 * it to the Detour mesh as a layer of its own. A handle pairs the slot index with a generation
 * number, and removal checks both before it touches the mesh. Agents carry polygon references into
 * these tiles, so adding a piece snaps agents that are off the mesh, and removing one takes the
 * ground from those whose polygon went with it.
 */
#include <algorithm>
#include <vector>

#include <DetourCommon.h>

#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavigationSystemImpl.h"

// The mesh pieces: adding and removing them, and the agents' ground as they come and go.

namespace engine {
namespace {

// Shifts a tile's positions by `offset`, in the library's tile layout (header, vertices,
// polygons, links, detail meshes, detail vertices, detail triangles, BV tree, off-mesh links).
// The BV tree is relative to the header's bounds and moves with them.
void OffsetTile(std::vector<std::uint8_t>& bytes, const glm::vec3& offset) {
    auto* header = reinterpret_cast<dtMeshHeader*>(bytes.data());
    for (int i = 0; i < 3; ++i) {
        header->bmin[i] += offset[i];
        header->bmax[i] += offset[i];
    }
    std::uint8_t* p = bytes.data() + dtAlign4(sizeof(dtMeshHeader));
    auto shift = [&](float* xyz, int count) {
        for (int i = 0; i < count; ++i) {
            xyz[i * 3 + 0] += offset.x;
            xyz[i * 3 + 1] += offset.y;
            xyz[i * 3 + 2] += offset.z;
        }
    };
    shift(reinterpret_cast<float*>(p), header->vertCount);
    // Each section is padded to four bytes, so the pointer advances by the aligned size. Polygons,
    // links and detail meshes are stepped over unshifted because they hold indices, not positions.
    p += dtAlign4(static_cast<int>(sizeof(float)) * 3 * header->vertCount);
    p += dtAlign4(static_cast<int>(sizeof(dtPoly)) * header->polyCount);
    p += dtAlign4(static_cast<int>(sizeof(dtLink)) * header->maxLinkCount);
    p += dtAlign4(static_cast<int>(sizeof(dtPolyDetail)) * header->detailMeshCount);
    shift(reinterpret_cast<float*>(p), header->detailVertCount);
    p += dtAlign4(static_cast<int>(sizeof(float)) * 3 * header->detailVertCount);
    p += dtAlign4(static_cast<int>(sizeof(unsigned char)) * 4 * header->detailTriCount);
    p += dtAlign4(static_cast<int>(sizeof(dtBVNode)) * header->bvNodeCount);
    auto* links = reinterpret_cast<dtOffMeshConnection*>(p);
    for (int i = 0; i < header->offMeshConCount; ++i) {
        // An off-mesh connection stores its two end points as six floats in a row.
        shift(links[i].pos, 2);
    }
}

} // namespace

// The position is left as it was, so that RegainGround can later look for mesh around the same
// spot.
void NavigationSystem::Impl::LoseGroundWhereInvalid() {
    for (AgentSlot& s : slots) {
        if (s.onMesh && !mesh->isValidPolyRef(s.poly)) {
            s.onMesh = false;
            s.poly = 0;
            s.velocity = glm::vec3(0.0f);
            ClearRoute(s);
        }
    }
}

void NavigationSystem::Impl::RegainGround() {
    for (AgentSlot& s : slots) {
        if (!s.onMesh && s.ref.Get() != nullptr) {
            Snap(s, s.position);
        }
    }
}

NavMeshDataHandle NavigationSystem::AddData(std::shared_ptr<const NavMeshData> data,
                                            const glm::vec3& offset) {
    if (!data || data->tileData().size() < sizeof(dtMeshHeader) || data->polygonCount() > kMaxPolysPerPiece) {
        return {};
    }
    Impl& m = *impl_;
    auto free = std::find_if(m.pieces.begin(), m.pieces.end(), [](const Piece& p) { return !p.present; });
    if (free == m.pieces.end()) {
        return {};
    }
    Piece& piece = *free;
    // The piece needs its own copy: the source is const and may be shared, while the header, the
    // offset and the mesh's links are all written into these bytes.
    piece.bytes = data->tileData();
    auto* header = reinterpret_cast<dtMeshHeader*>(piece.bytes.data());
    if (header->magic != DT_NAVMESH_MAGIC || header->version != DT_NAVMESH_VERSION) {
        piece.bytes.clear();
        return {};
    }
    header->x = 0;
    header->y = 0;
    // The slot index as layer keeps the tiles distinct at column 0, 0, where addTile refuses a
    // location already taken.
    header->layer = static_cast<int>(free - m.pieces.begin());
    if (offset != glm::vec3(0.0f)) {
        OffsetTile(piece.bytes, offset);
    }
    dtTileRef tile = 0;
    // With flags 0 the mesh does not own the bytes, so they must stay in place until removeTile.
    if (dtStatusFailed(
            m.mesh->addTile(piece.bytes.data(), static_cast<int>(piece.bytes.size()), 0, 0, &tile))) {
        piece.bytes.clear();
        return {};
    }
    piece.data = std::move(data);
    piece.tile = tile;
    piece.present = true;
    // If slot 0 is filled, emptied and filled again, its handles are 0 with 1, then 0 with 2, and
    // Contains rejects the first.
    piece.generation = m.nextGeneration++;
    m.RegainGround();
    return {static_cast<std::uint32_t>(header->layer), piece.generation};
}

bool NavigationSystem::RemoveData(NavMeshDataHandle handle) {
    if (!Contains(handle)) {
        return false;
    }
    Impl& m = *impl_;
    Piece& piece = m.pieces[handle.slot];
    // The tile leaves the mesh before the reset below frees the bytes it points into.
    m.mesh->removeTile(piece.tile, nullptr, nullptr);
    piece = Piece{};
    m.LoseGroundWhereInvalid();
    return true;
}

bool NavigationSystem::Contains(NavMeshDataHandle handle) const {
    if (handle.IsNull() || handle.slot >= static_cast<std::uint32_t>(kMaxPieces)) {
        return false;
    }
    const Piece& piece = impl_->pieces[handle.slot];
    return piece.present && piece.generation == handle.generation;
}

const dtNavMesh* NavigationSystem::detourMesh() const {
    return impl_->mesh;
}

int NavigationSystem::pieceCount() const {
    return static_cast<int>(
        std::count_if(impl_->pieces.begin(), impl_->pieces.end(), [](const Piece& p) { return p.present; }));
}

void NavigationSystem::OnSceneUnload() {
    for (std::uint32_t slot = 0; slot < static_cast<std::uint32_t>(kMaxPieces); ++slot) {
        if (impl_->pieces[slot].present) {
            RemoveData({slot, impl_->pieces[slot].generation});
        }
    }
}

} // namespace engine
