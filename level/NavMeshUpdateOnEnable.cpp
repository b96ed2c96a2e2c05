/*
 * Turns box colliders under a source node into navigation mesh data and ties its presence in the
 * navigation system to the component's enabled state. Enabling builds the data if needed and
 * stores the handle from adding it; disabling hands that handle back for removal but keeps the
 * data for the next enable.
 */
#include "level/NavMeshUpdateOnEnable.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/data/LoadError.h"
#include "engine/nav/NavMeshBuildInput.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshData.h"
#include "engine/physics/BoxCollider.h"

namespace game {

void NavMeshUpdateOnEnable::OnEnable() {
    engine::NavigationSystem* navigation = scene().GetSystem<engine::NavigationSystem>();
    engine::GameObject* source = m_NavMeshData.Get();
    if (!navigation || !source) {
        return;
    }
    // Later enables reuse the first result, so colliders moved or resized since then do not change
    // the mesh.
    if (!built_) {
        engine::NavMeshBuildInput input;
        for (engine::BoxCollider* box : source->GetComponentsInChildren<engine::BoxCollider>(true)) {
            if (box->isTrigger) {
                continue;
            }
            // The centre offset is applied in the box's own space, so scale affects it: a centre
            // of y = 1 under scale 2 lies 2 units up.
            glm::mat4 world =
                box->transform().localToWorldMatrix() * glm::translate(glm::mat4(1.0f), box->center);
            input.AddBox(world, box->size);
        }
        engine::NavMeshData::BuildResult result = engine::NavMeshCache::Build(input);
        if (!result.data) {
            throw engine::LoadError(*this, "the walkable area of " + source->Path() +
                                               " makes no navigation mesh: " + result.error);
        }
        built_ = result.data;
    }
    m_NavMeshInstance = navigation->AddData(built_);
}

void NavMeshUpdateOnEnable::OnDisable() {
    if (engine::NavigationSystem* navigation = scene().GetSystem<engine::NavigationSystem>()) {
        navigation->RemoveData(m_NavMeshInstance);
    }
    m_NavMeshInstance = {};
}

} // namespace game
