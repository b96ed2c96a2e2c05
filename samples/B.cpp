/*
 * Turns keyboard axes and a jump button into forces on a rigid body. OnStart must run first, since
 * it looks up the body and the agent that the other methods use and checks the configured input
 * names; OnUpdate then reads the input and pushes the body each frame.
 */
#include "samples/B.h"

#include "engine/core/GameObject.h"
#include "engine/core/Service.h"
#include "engine/input/Keyboard.h"
#include "engine/log/Log.h"

namespace game::Utilities {

// moveForce, _agent and _rig are not listed, because they are computed or looked up at run time.
void B::Describe(engine::FieldTable& table) {
    table.String("_horizontalAxis", &B::_horizontalAxis).Optional();
    table.String("_verticalAxis", &B::_verticalAxis).Optional();
    table.String("_jumpAxis", &B::_jumpAxis).Optional();
    table.Float("jumpForce", &B::jumpForce).Optional();
    table.Float("moveSpeed", &B::moveSpeed).Optional();
}

void B::SetDestination(const glm::vec3& destination) {
    if (engine::NavMeshAgent* agent = _agent.Get()) {
        agent->SetDestination(destination);
    }
}

void B::OnStart() {
    _agent = gameObject().GetComponent<engine::NavMeshAgent>();
    _rig = gameObject().GetComponent<engine::Rigidbody>();
    // A mistyped name would read as no input at all: say so once instead.
    for (const std::string* axis : {&_horizontalAxis, &_verticalAxis}) {
        // A wrong name is only reported; it stays in place and OnUpdate goes on using it.
        if (!engine::Keyboard::HasAxis(*axis)) {
            engine::LogLine(gameObject().Path() + ": B: no input axis \"" + *axis + "\"");
        }
    }
    if (!engine::Keyboard::HasButton(_jumpAxis)) {
        engine::LogLine(gameObject().Path() + ": B: no input button \"" + _jumpAxis + "\"");
    }
}

void B::OnUpdate() {
    engine::Keyboard* keys = engine::Service<engine::Keyboard>::TryGet();
    if (keys == nullptr) {
        return;
    }
    // First the input of this frame, then the push.
    moveForce = glm::vec2(keys->GetAxisRaw(_horizontalAxis), keys->GetAxisRaw(_verticalAxis)) * moveSpeed;
    // Tested after moveForce is set, so that field follows the input even on an object without a
    // body.
    engine::Rigidbody* rig = _rig.Get();
    if (rig == nullptr) {
        return;
    }
    rig->AddForce(glm::vec3(moveForce.x, 0.0f, moveForce.y), engine::ForceMode::Force);
    if (keys->GetButtonDown(_jumpAxis)) {
        // An impulse acts at once and not over time: 10 newton-seconds on a body of 2 kg add 5
        // units per second upward.
        rig->AddForce(glm::vec3(0.0f, jumpForce, 0.0f), engine::ForceMode::Impulse);
    }
}

} // namespace game::Utilities
