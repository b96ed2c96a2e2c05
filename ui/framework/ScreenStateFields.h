#pragma once

namespace engine {
class StateReport;
}

namespace game {

// Adds the screen stack's screen names, bottom first, to the state snapshot as `stack`.
void AddScreenStateFields(engine::StateReport& report);

} // namespace game
