#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"

namespace game::Utilities {

// A navigation test mover that pushes the dynamic Rigidbody on its object: every frame it stores
// the raw axes times moveSpeed as this frame's force (x sideways, y forward) and adds it to the
// body as a continuous force along world x and z; in the frame the jump button goes down it adds
// an upward impulse of jumpForce, so a held button jumps once. The body and the agent on the same
// object are found at start. An enabled agent would hold the body on the mesh, so the NavTest
// scene keeps it switched off; SetDestination is there for it. Axis and button names the
// keyboard does not know are reported in the log at start. The game never creates it.
class B : public engine::Component {
public:
    // Names of the input axes and the jump button (see engine::Keyboard).
    std::string _horizontalAxis = "Horizontal";
    std::string _verticalAxis = "Vertical";
    std::string _jumpAxis = "Jump";
    // The force of this frame, newtons: x sideways, y forward.
    glm::vec2 moveForce{0.0f};
    // Upward impulse of a jump, newton-seconds. [Limit: >= 0]
    float jumpForce = 10.0f;
    // Force per unit of axis, newtons. [Limit: >= 0]
    float moveSpeed = 10.0f;
    // Found at start on the same object; either may be missing.
    engine::Ref<engine::NavMeshAgent> _agent;
    engine::Ref<engine::Rigidbody> _rig;

    static void Describe(engine::FieldTable& table);

    // Sends the agent to `destination` (world units); nothing in the game calls it.
    void SetDestination(const glm::vec3& destination);

protected:
    void OnStart() override;
    void OnUpdate() override;
};

} // namespace game::Utilities
