/*
 * Sets up a small running game for effect tests: Build makes a scene from JSON, Frame steps it,
 * and Find fetches objects by path. The constructor registers the component types first, because
 * the loader needs them to build anything. What the effects emit comes back through one trace
 * listener, which fills pulses and logLines.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effects/EffectsComponents.h"
#include "engine/EngineComponents.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/random/Random.h"
#include "engine/trace/Trace.h"
#include "engine/ui/UiComponents.h"

namespace game::test {

// A scene built from inline JSON with the services the effects reach: the shared random
// generator, saved progress (the vibration switch reads as on), the trace (its `haptic`
// entries are counted) and the input's screen size for the canvas.
class EffectsFixture : public ::testing::Test {
protected:
    EffectsFixture() {
        engine::RegisterEngineComponents(registry);
        engine::RegisterUiComponents(registry);
        RegisterEffectsComponents(registry);
        scene.SetRegistry(&registry);
        trace.SetTime(&scene.time());
        trace.AddListener([this](const engine::Trace::Record& record) {
            // Haptic entries of another strength are not counted.
            if (record["kind"] == "haptic" && record["strength"] == "Light") {
                ++pulses;
            }
            if (record["kind"] == "log") {
                logLines.push_back(record["text"].get<std::string>());
            }
        });
        // Log lines take a detour through the trace, whose listener above stores them in logLines.
        log.AddSink([this](std::string_view line) { trace.Emit("log", {{"text", std::string(line)}}); });
    }

    // Takes the objects without the surrounding array brackets; several are separated by commas.
    void Build(const std::string& objects) {
        loader.BuildScene(scene,
                          engine::Resources::ParseJson(R"({"objects": [)" + objects + "]}", "Scene/Fx.json"),
                          "Scene/Fx.json");
    }
    void Frame(float seconds = 1.0f / 60.0f) {
        input.BeginFrame();
        scene.RunFrame(seconds);
    }
    engine::GameObject& Find(const std::string& path) {
        engine::GameObject* object = scene.Find(path, true);
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }

    // The order matters, as members are destroyed in reverse: the scene goes first, while the
    // services are still installed, then the scopes, then the services themselves.
    engine::ComponentRegistry registry;
    engine::SceneLoader loader{registry};
    // A fixed seed makes each run draw the same numbers.
    engine::Random random{7};
    engine::MemoryPrefs prefs;
    engine::Trace trace;
    engine::Log log;
    engine::Input input;
    engine::Service<engine::Random>::Scoped randomScope{random};
    engine::Service<engine::Prefs>::Scoped prefsScope{prefs};
    engine::Service<engine::Trace>::Scoped traceScope{trace};
    engine::Service<engine::Log>::Scoped logScope{log};
    engine::Service<engine::Input>::Scoped inputScope{input};
    engine::Scene scene;
    int pulses = 0;
    std::vector<std::string> logLines;
};

} // namespace game::test
