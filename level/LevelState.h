#pragma once

namespace engine {
class Scene;
class StateReport;
} // namespace engine

namespace game {

// Adds the level run's fields to the state snapshot: zombieCount, labelCount, members,
// climberCount, isClimbing and the leader's position.
void AddLevelStateFields(engine::StateReport& report, const engine::Scene& scene);

} // namespace game
