/*
 * Fills the caller's registry with the component types of the engine and of the game's folders,
 * one call for each subsystem. GameHost::Start runs it before it makes the scene loader and checks
 * the assets, since both work from this same registry.
 */
#include "app/GameComponents.h"

#include "analytics/AnalyticsComponents.h"
#include "effects/EffectsComponents.h"
#include "engine/EngineComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/UiComponents.h"
#include "feedback/FeedbackComponents.h"
#include "input/InputComponents.h"
#include "level/LevelComponents.h"
#include "samples/SampleComponents.h"
#include "ui/framework/UiFrameworkComponents.h"
#include "ui/screens/ScreenComponents.h"

namespace app {

// A new subsystem with components needs its call here too; otherwise data that names its types
// meets a registry without them.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
    engine::RegisterEngineComponents(registry);
    game::RegisterInputComponents(registry);
    game::RegisterLevelComponents(registry);
    game::RegisterEffectsComponents(registry);
    engine::RegisterUiComponents(registry);
    engine::RegisterAudioComponents(registry);
    game::RegisterUiFrameworkComponents(registry);
    game::RegisterScreenComponents(registry);
    game::RegisterFeedbackComponents(registry);
    game::RegisterAnalyticsComponents(registry);
    game::RegisterSampleComponents(registry);
}

} // namespace app
