#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Registers the navigation test movers (A, B, C, MyAgentController) with the data loader, for
// the sample scenes; the game scene never names them.
void RegisterSampleComponents(engine::ComponentRegistry& registry);

} // namespace game
