#pragma once

#include <cstddef>

#include "engine/nav/NavMeshData.h"

namespace engine {

class NavMeshBuildInput;

// Navigation meshes built so far in this process, by their exact input: every triangle corner
// bit for bit, every area and every setting. A map that is loaded again (each level load, each
// retry) gets the mesh it had without a new voxelisation; any change to its walkable geometry
// makes a new key and a new build, so a stale mesh is never served. Meshes are immutable and
// shared, so handing one to several scenes is safe. Failed builds are not kept (they throw a
// load error once and the map is fixed). At most kCapacity meshes are kept; the oldest goes
// first, so a tool or fuzzer that builds many maps keeps its memory bounded.
class NavMeshCache {
public:
    static constexpr std::size_t kCapacity = 16;

    // The kept mesh for this input and settings, or NavMeshData::Build's result (kept when it
    // succeeds). Safe to call from several threads.
    static NavMeshData::BuildResult Build(const NavMeshBuildInput& input,
                                          const NavMeshBuildSettings& settings = {});

    // Meshes kept now, and builds done (misses) since the program started.
    static std::size_t size();
    static std::size_t builds();
    // Drops every kept mesh (those in use live on with their users).
    static void Clear();
};

} // namespace engine
