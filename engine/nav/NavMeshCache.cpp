#include "engine/nav/NavMeshCache.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/nav/NavMeshBuildInput.h"

namespace engine {
namespace {

template <typename T> void Append(std::string& key, const T& value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    key.append(bytes, sizeof(T));
}

static_assert(sizeof(NavMeshBuildSettings) == 13 * 4, "a new build setting belongs in KeyOf");

// The input and settings as bytes: equal keys build byte-identical meshes. Floats go in by their
// bits (a corner moved by one ulp is another map).
std::string KeyOf(const NavMeshBuildInput& input, const NavMeshBuildSettings& s) {
    std::string key;
    const std::vector<glm::vec3>& vertices = input.vertices();
    key.reserve(14 * 4 + 8 + vertices.size() * sizeof(glm::vec3) + input.areas().size());
    for (float f : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope,
                    s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError}) {
        Append(key, f);
    }
    for (int i : {s.regionMinSize, s.regionMergeSize, s.vertsPerPoly}) {
        Append(key, i);
    }
    Append(key, static_cast<std::uint64_t>(input.triangleCount()));
    for (const glm::vec3& v : vertices) {
        Append(key, v.x);
        Append(key, v.y);
        Append(key, v.z);
    }
    key.append(reinterpret_cast<const char*>(input.areas().data()), input.areas().size());
    return key;
}

struct Store {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<const NavMeshData>> meshes;
    std::deque<std::string> order; // oldest first
    std::size_t builds = 0;
};

Store& TheStore() {
    // Never destroyed: meshes may still be asked for while the program's statics go.
    static Store* store = new Store();
    return *store;
}

} // namespace

NavMeshData::BuildResult NavMeshCache::Build(const NavMeshBuildInput& input,
                                             const NavMeshBuildSettings& settings) {
    std::string key = KeyOf(input, settings);
    Store& store = TheStore();
    {
        std::lock_guard<std::mutex> lock(store.mutex);
        if (auto it = store.meshes.find(key); it != store.meshes.end()) {
            return {it->second, {}};
        }
    }
    // Built outside the lock: two threads asking for one new map both build it, the first keeps it.
    NavMeshData::BuildResult result = NavMeshData::Build(input, settings);
    std::lock_guard<std::mutex> lock(store.mutex);
    ++store.builds;
    if (result.data && store.meshes.emplace(key, result.data).second) {
        store.order.push_back(std::move(key));
        if (store.order.size() > kCapacity) {
            store.meshes.erase(store.order.front());
            store.order.pop_front();
        }
    }
    return result;
}

std::size_t NavMeshCache::size() {
    std::lock_guard<std::mutex> lock(TheStore().mutex);
    return TheStore().meshes.size();
}

std::size_t NavMeshCache::builds() {
    std::lock_guard<std::mutex> lock(TheStore().mutex);
    return TheStore().builds;
}

void NavMeshCache::Clear() {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.meshes.clear();
    store.order.clear();
}

} // namespace engine
