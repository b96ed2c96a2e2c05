#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"

namespace game {

// Spins a helicopter's rotor about its local up axis at 900 degrees per second, from the
// moment it starts until the scene unloads.
class HelicopterScript : public engine::Component {
public:
    engine::Ref<engine::GameObject> rotorTrans;

    static void Describe(engine::FieldTable& table) {
        table.Ref("rotorTrans", &HelicopterScript::rotorTrans);
    }

protected:
    void OnStart() override;
};

} // namespace game
