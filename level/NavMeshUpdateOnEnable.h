#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"
#include "engine/nav/NavigationSystem.h"

namespace engine {
class NavMeshData;
}

namespace game {

// A piece of navigation mesh that exists exactly while its object is active: a map brings
// its walkable area with it this way. The walkable area is made from the solid box colliders
// under the `m_NavMeshData` node (built once, the first time the object becomes active, or
// taken from NavMeshCache when this process has built the same walkable area before).
class NavMeshUpdateOnEnable : public engine::Component {
public:
    // The node whose solid box colliders are walkable ground.
    engine::Ref<engine::GameObject> m_NavMeshData;
    // The piece added while the object is active.
    engine::NavMeshDataHandle m_NavMeshInstance;

    static void Describe(engine::FieldTable& table) {
        table.Ref("m_NavMeshData", &NavMeshUpdateOnEnable::m_NavMeshData);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<const engine::NavMeshData> built_;
};

} // namespace game
