/*
 * Makes the sound helper known to the component registry under its own name.
 */
#include "feedback/FeedbackComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "feedback/MyAudioHelper.h"

namespace game {

void RegisterFeedbackComponents(engine::ComponentRegistry& registry) {
    registry.Register<MyAudioHelper>("MyAudioHelper");
}

} // namespace game
