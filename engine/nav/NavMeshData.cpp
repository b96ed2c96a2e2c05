#include "engine/nav/NavMeshData.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include "engine/nav/NavMeshBuildInput.h"

namespace engine {
namespace {

// Keeps the first error Recast reports, for the build result.
class BuildContext final : public rcContext {
public:
    // The flag turns logging on; without it Recast drops its messages before doLog sees them and
    // `error` stays empty.
    BuildContext() : rcContext(true) {}
    std::string error;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && error.empty()) {
            error.assign(msg, static_cast<std::size_t>(len));
        }
    }
};

// Recast objects come from its own allocator, so each unique_ptr below needs the matching rcFree
// function instead of delete.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// The largest voxel grid one mesh may take: a track of 8 by 1000 units at the default cell size
// is about 53 by 6700 cells.
constexpr double kMaxGridSide = 16384.0;
// This is 4,194,304 cells, so both limits matter: 2048 x 2048 just fits, and a grid of the full
// 16384 cells in length may be only 256 wide.
constexpr double kMaxGridCells = 4.0 * 1024.0 * 1024.0;
// How far from the origin a walkable area may reach, world units. Single-precision coordinates
// are spaced 1/128 unit apart at this distance, a twentieth of a cell; farther out the cells
// blur into each other and the library's polygon steps overflow their fixed buffers (a track at
// x = 5e6 aborted the program).
constexpr float kMaxCoordinate = 100000.0f;

// When Recast logged nothing, as when an allocation returned null, the step stands alone;
// otherwise its message follows after a colon.
NavMeshData::BuildResult Fail(BuildContext& ctx, const std::string& step) {
    return {nullptr, ctx.error.empty() ? step : step + ": " + ctx.error};
}

// The voxel grid's settings for the input's bounds, with room above the highest surface for the
// agent's height, so roofs get their clearance.
rcConfig GridFor(const std::vector<glm::vec3>& verts, const NavMeshBuildSettings& s) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError * cfg.cs;
    cfg.minRegionArea = s.regionMinSize * s.regionMinSize;
    cfg.mergeRegionArea = s.regionMergeSize * s.regionMergeSize;
    cfg.maxVertsPerPoly = s.vertsPerPoly;
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(&verts.front().x, static_cast<int>(verts.size()), cfg.bmin, cfg.bmax);
    cfg.bmax[1] += s.agentHeight;
    return cfg;
}

// Why the grid cannot be built, or nothing. A walkable area far larger than any track (a
// mistyped scale in a map) would need a grid of terabytes; its size is checked before anything
// is allocated, in doubles so that no count overflows. Sets the grid's width and height.
std::string CheckGrid(rcConfig& cfg) {
    const double columns = std::ceil((static_cast<double>(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs);
    const double rows = std::ceil((static_cast<double>(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs);
    if (!std::isfinite(columns * rows) || columns > kMaxGridSide || rows > kMaxGridSide ||
        columns * rows > kMaxGridCells) {
        auto count = [](double cells) {
            return std::isfinite(cells) && cells < 1e15 ? std::to_string(static_cast<long long>(cells))
                                                        : std::string("countless");
        };
        return "navigation mesh build: the walkable area spans " + count(columns) + " x " + count(rows) +
               " cells, more than the " + count(kMaxGridCells) + " cells (at most " + count(kMaxGridSide) +
               " a side) of one mesh";
    }
    for (int axis = 0; axis < 3; ++axis) {
        const float farthest = std::max(std::abs(cfg.bmin[axis]), std::abs(cfg.bmax[axis]));
        if (farthest > kMaxCoordinate) {
            const char* names[] = {"x", "y", "z"};
            const float reached =
                std::abs(cfg.bmin[axis]) > std::abs(cfg.bmax[axis]) ? cfg.bmin[axis] : cfg.bmax[axis];
            return std::string("navigation mesh build: the walkable area reaches ") + names[axis] + " = " +
                   std::to_string(static_cast<long long>(std::llround(reached))) +
                   ", farther from the origin than the " +
                   std::to_string(static_cast<long long>(kMaxCoordinate)) + " units one mesh allows";
        }
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Recast writes outside its grid for an area without width or length (a box of size 0).
    if (cfg.width < 1 || cfg.height < 1) {
        return "navigation mesh build: the walkable area has no width or no length";
    }
    return {};
}

// Each triangle's area for the rasteriser: walkable triangles (not too steep, with an area
// that may be walked) carry area + 1, since 0 is the library's "not walkable".
std::vector<unsigned char> TriangleAreas(const NavMeshBuildInput& input, const rcConfig& cfg) {
    const std::vector<glm::vec3>& verts = input.vertices();
    const float minUp = std::cos(glm::radians(cfg.walkableSlopeAngle));
    std::vector<unsigned char> triAreas(input.triangleCount(), RC_NULL_AREA);
    for (std::size_t i = 0; i < triAreas.size(); ++i) {
        std::uint8_t area = input.areas()[i];
        const glm::vec3* v = &verts[i * 3];
        glm::vec3 n = glm::cross(v[1] - v[0], v[2] - v[0]);
        float len = glm::length(n);
        if (area != navareas::kNotWalkable && len > 0.0f && n.y / len > minUp) {
            triAreas[i] = static_cast<unsigned char>(area + 1);
        }
    }
    return triAreas;
}

// The walkable spans of the input, filtered for the agent's height and climb, then compacted,
// eroded by the agent's radius and split into regions.
NavMeshData::BuildResult BuildRegions(BuildContext& ctx, const NavMeshBuildInput& input, const rcConfig& cfg,
                                      std::unique_ptr<rcCompactHeightfield, CompactDeleter>& chf) {
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        return Fail(ctx, "navigation mesh build: heightfield");
    }
    std::vector<unsigned char> triAreas = TriangleAreas(input, cfg);
    if (!rcRasterizeTriangles(&ctx, &input.vertices().front().x, triAreas.data(),
                              static_cast<int>(triAreas.size()), *solid, cfg.walkableClimb)) {
        return Fail(ctx, "navigation mesh build: rasterise");
    }
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    chf.reset(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        return Fail(ctx, "navigation mesh build: compact heightfield");
    }
    solid.reset();
    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        return Fail(ctx, "navigation mesh build: erode");
    }
    if (!rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return Fail(ctx, "navigation mesh build: regions");
    }
    return {};
}

// The polygons of the regions and their detail surface; each polygon's area is the input's
// area again and its flag bit 1 << area (what the agents' masks test).
NavMeshData::BuildResult BuildPolygons(BuildContext& ctx, rcCompactHeightfield& chf, const rcConfig& cfg,
                                       std::unique_ptr<rcPolyMesh, PolyMeshDeleter>& pmesh,
                                       std::unique_ptr<rcPolyMeshDetail, DetailDeleter>& dmesh) {
    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        return Fail(ctx, "navigation mesh build: contours");
    }
    pmesh.reset(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        return Fail(ctx, "navigation mesh build: polygons");
    }
    dmesh.reset(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        return Fail(ctx, "navigation mesh build: detail surface");
    }
    if (pmesh->npolys == 0) {
        return {nullptr, "navigation mesh build: nothing walkable"};
    }
    if (pmesh->nverts >= 0xffff) {
        return {nullptr, "navigation mesh build: too many vertices for one piece (" +
                             std::to_string(pmesh->nverts) + ")"};
    }
    for (int i = 0; i < pmesh->npolys; ++i) {
        unsigned char area = static_cast<unsigned char>(pmesh->areas[i] - 1);
        pmesh->areas[i] = area;
        pmesh->flags[i] = static_cast<unsigned short>(1u << area);
    }
    return {};
}

// The navigation tile of the polygons, as the bytes Detour reads; empty when it cannot be made.
std::vector<unsigned char> CreateTile(const rcPolyMesh& pmesh, const rcPolyMeshDetail& dmesh,
                                      const rcConfig& cfg, const NavMeshBuildSettings& s) {
    dtNavMeshCreateParams params{};
    params.verts = pmesh.verts;
    params.vertCount = pmesh.nverts;
    params.polys = pmesh.polys;
    params.polyAreas = pmesh.areas;
    params.polyFlags = pmesh.flags;
    params.polyCount = pmesh.npolys;
    params.nvp = pmesh.nvp;
    params.detailMeshes = dmesh.meshes;
    params.detailVerts = dmesh.verts;
    params.detailVertsCount = dmesh.nverts;
    params.detailTris = dmesh.tris;
    params.detailTriCount = dmesh.ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    std::memcpy(params.bmin, pmesh.bmin, sizeof(params.bmin));
    std::memcpy(params.bmax, pmesh.bmax, sizeof(params.bmax));
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* tile = nullptr;
    int tileSize = 0;
    if (!dtCreateNavMeshData(&params, &tile, &tileSize)) {
        return {};
    }
    std::vector<unsigned char> bytes(tile, tile + tileSize);
    dtFree(tile);
    return bytes;
}

} // namespace

NavMeshData::BuildResult NavMeshData::Build(const NavMeshBuildInput& input, const NavMeshBuildSettings& s) {
    auto started = std::chrono::steady_clock::now();
    if (input.empty()) {
        return {nullptr, "navigation mesh build: no triangles"};
    }
    rcConfig cfg = GridFor(input.vertices(), s);
    if (std::string error = CheckGrid(cfg); !error.empty()) {
        return {nullptr, std::move(error)};
    }
    BuildContext ctx;
    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf;
    if (BuildResult failed = BuildRegions(ctx, input, cfg, chf); !failed.error.empty()) {
        return failed;
    }
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh;
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh;
    if (BuildResult failed = BuildPolygons(ctx, *chf, cfg, pmesh, dmesh); !failed.error.empty()) {
        return failed;
    }
    std::vector<unsigned char> tile = CreateTile(*pmesh, *dmesh, cfg, s);
    if (tile.empty()) {
        return {nullptr, "navigation mesh build: tile"};
    }

    auto data = std::shared_ptr<NavMeshData>(new NavMeshData());
    data->tile_ = std::move(tile);
    data->settings_ = s;
    data->boundsMin_ = glm::vec3(pmesh->bmin[0], pmesh->bmin[1], pmesh->bmin[2]);
    data->boundsMax_ = glm::vec3(pmesh->bmax[0], pmesh->bmax[1], pmesh->bmax[2]);
    data->polygonCount_ = pmesh->npolys;
    data->buildMilliseconds_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return {std::move(data), {}};
}

} // namespace engine
