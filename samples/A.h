#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"
#include "engine/nav/NavMeshAgent.h"

namespace game {

// A navigation test mover: every frame it moves `agent` straight from the raw "Horizontal" and
// "Vertical" axes (x and z, kMoveSpeed units per second at full axis, over the mesh), and while
// "Fire2" (the right mouse button) is held it sends the agent to the point under the mouse: a ray
// from the main camera through the pointer, of any length, against the colliders. It reports an
// agent on an off-mesh link in the log. The game never creates it; the NavTest scene does.
class A : public engine::Component {
public:
    // World units per second at full axis.
    static constexpr float kMoveSpeed = 5.0f;

    // The agent to move; without one the mover does nothing.
    engine::Ref<engine::NavMeshAgent> agent;

    static void Describe(engine::FieldTable& table) { table.Ref("agent", &A::agent); }

protected:
    void OnUpdate() override;
};

} // namespace game
