#pragma once

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"

namespace game {

// The start-up component of the game scene: when it starts, before its first frame, it makes
// the screen registry and then the screen stack (in that order: making the stack enters the
// home screen, which needs the registry). A new registry and stack replace the previous load's.
class GameRoot : public engine::Component {
public:
    static void Describe(engine::FieldTable&) {}

protected:
    void OnStart() override;
};

} // namespace game
