#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class NavMeshBuildInput;

// How NavMeshData::Build voxelises and simplifies the walkable geometry. The defaults fit
// agents of radius 0.3 to 0.5 and height 2 on flat tracks and roofs.
struct NavMeshBuildSettings {
    // Horizontal size of a voxel, world units; smaller is finer and slower. [Limit: > 0]
    float cellSize = 0.15f;
    // Vertical size of a voxel, world units. [Limit: > 0]
    float cellHeight = 0.1f;
    // The mesh keeps this far from walls and edges, world units: the smallest agent radius it
    // serves (wider agents overhang edges by the difference). [Limit: >= 0]
    float agentRadius = 0.3f;
    // Free height an agent needs above the ground, world units. [Limit: >= 3 cell heights]
    float agentHeight = 2.0f;
    // Highest step an agent walks up, world units. [Limit: >= 0]
    float agentMaxClimb = 0.4f;
    // Steepest walkable slope, degrees. [Limit: 0..90]
    float agentMaxSlope = 45.0f;
    // Islands smaller than this side length squared are dropped, in cells. [Limit: >= 0]
    int regionMinSize = 8;
    // Regions smaller than this side length squared merge into neighbours, in cells. [Limit: >= 0]
    int regionMergeSize = 20;
    // Longest polygon edge along walls, world units; 0 for no limit. [Limit: >= 0]
    float edgeMaxLength = 12.0f;
    // How far a simplified wall edge may stray from the voxel outline, in cells. [Limit: >= 0]
    float edgeMaxError = 1.3f;
    // Corners per polygon. [Limit: 3..6]
    int vertsPerPoly = 6;
    // Spacing of the height samples of the detail surface, in cells; 0 keeps polygon corners
    // only. [Limit: 0 or >= 0.9]
    float detailSampleDistance = 6.0f;
    // How far the detail surface may stray from the voxels, in cell heights. [Limit: >= 0]
    float detailSampleMaxError = 1.0f;
};

// A navigation mesh built from a map's walkable geometry: immutable once built and shared
// (std::shared_ptr<const NavMeshData>) between every NavigationSystem that adds it. Map
// loaders and tools build it (a small track takes a few milliseconds); the navigation system
// copies its tile into the running mesh when it is added.
class NavMeshData {
public:
    // A build either gives data or says why not (no triangles, nothing walkable, a mesh too
    // large for one piece).
    struct BuildResult {
        std::shared_ptr<const NavMeshData> data;
        std::string error;
    };

    static BuildResult Build(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings = {});

    // The navigation tile in the navigation library's own binary layout; opaque to callers.
    const std::vector<std::uint8_t>& tileData() const { return tile_; }
    const NavMeshBuildSettings& settings() const { return settings_; }
    // Corners of the box around the walkable surface, world units.
    const glm::vec3& boundsMin() const { return boundsMin_; }
    const glm::vec3& boundsMax() const { return boundsMax_; }
    int polygonCount() const { return polygonCount_; }
    // Wall-clock time the build took, milliseconds (for tools and the log; never for play).
    double buildMilliseconds() const { return buildMilliseconds_; }

private:
    NavMeshData() = default;

    std::vector<std::uint8_t> tile_;
    NavMeshBuildSettings settings_;
    glm::vec3 boundsMin_{0.0f};
    glm::vec3 boundsMax_{0.0f};
    int polygonCount_ = 0;
    double buildMilliseconds_ = 0.0;
};

} // namespace engine
