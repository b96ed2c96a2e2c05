/*
 * Binds component classes to the names given here in the passed registry; B comes from the nested
 * namespace Utilities but is registered plainly.
 */
#include "samples/SampleComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "samples/A.h"
#include "samples/B.h"
#include "samples/C.h"
#include "samples/MyAgentController.h"

namespace game {

void RegisterSampleComponents(engine::ComponentRegistry& registry) {
    registry.Register<A>("A");
    registry.Register<Utilities::B>("B");
    registry.Register<C>("C");
    registry.Register<MyAgentController>("MyAgentController");
}

} // namespace game
