/*
 * Gives the screen framework tests a small engine setup with recording screens. A test writes the
 * templates it needs, builds the scene and then either constructs a manager itself or calls
 * CreateStack for the shared pair. From then on the recorder screens fill one list of calls and
 * the trace listener another, in the same "Name.Operation" form, so tests can compare them
 * directly. Members are declared in dependency order, and the destructor releases the static state
 * that would outlive them.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/input/Controls.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/trace/Trace.h"
#include "engine/ui/UiComponents.h"
#include "tests/ScratchFolder.h"
#include "ui/framework/AnimateView.h"
#include "ui/framework/BaseContext.h"
#include "ui/framework/ContextManager.h"
#include "ui/framework/Singleton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiFrameworkComponents.h"

namespace game::test {

// A screen that appends "Name.Operation" to a shared list for each stack call it gets, and sets
// the animation triggers as AnimateView does.
class RecorderView : public AnimateView {
public:
    // Static because the loader creates the views from JSON and nothing hands them a list. While
    // it is null the views still animate but record nothing.
    static inline std::vector<std::string>* calls = nullptr;

    static void Describe(engine::FieldTable& table) {
        // Optional, so a template may leave the animator out.
        table.Ref("_animator", &RecorderView::_animator).Optional();
    }

    void OnEnter(BaseContext& c) override { Record("OnEnter", c); }
    void OnExit(BaseContext& c) override { Record("OnExit", c); }
    void OnPause(BaseContext& c) override { Record("OnPause", c); }
    void OnResume(BaseContext& c) override { Record("OnResume", c); }

private:
    // Notes the call before running the base behaviour, so it is listed even if the base throws.
    // Any operation other than the first three is treated as a resume.
    void Record(const char* op, BaseContext& c) {
        if (calls) {
            calls->push_back(gameObject().name() + "." + op);
        }
        if (std::string(op) == "OnEnter") {
            AnimateView::OnEnter(c);
        } else if (std::string(op) == "OnExit") {
            AnimateView::OnExit(c);
        } else if (std::string(op) == "OnPause") {
            AnimateView::OnPause(c);
        } else {
            AnimateView::OnResume(c);
        }
    }
};

// A context of any descriptor, for screens without a context class of their own.
class AnyContext : public BaseContext {
public:
    explicit AnyContext(const UIType& type) : BaseContext(type) {}
};

// A scene with a "Canvas" and its "HomeView", screen templates written to a temporary assets
// folder, and the services the screen framework reaches: templates, input, controls, trace, log.
class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        std::filesystem::create_directories(root / "View");
        engine::RegisterUiComponents(registry);
        RegisterUiFrameworkComponents(registry);
        // Must happen before a scene or template is built that names this type.
        registry.Register<RecorderView>("RecorderView");
        RecorderView::calls = &calls;
        scene.SetRegistry(&registry);
        // Keeps records of kind "screen" and joins them as "Name.Operation", for example
        // "WinView.OnEnter", to match the recorder's format.
        traceListener = trace.AddListener([this](const engine::Trace::Record& r) {
            if (r["kind"] == "screen") {
                traced.push_back(r["screen"].get<std::string>() + "." + r["op"].get<std::string>());
            }
        });
        // Stores a string of its own, because the view is only a window onto text owned by the
        // caller.
        log.AddSink([this](std::string_view line) { logLines.emplace_back(line); });
    }
    ~UiFixture() override {
        // The list is destroyed before the scene that holds the views, so the static pointer must
        // not keep pointing to it.
        RecorderView::calls = nullptr;
        Singleton<ContextManager>::Destroy();
        Singleton<UIManager>::Destroy();
    }

    // Writes View/NAME.json: a recorder screen with an animator and one child.
    void WriteTemplate(const std::string& name) {
        // The animator reference is the template's own name, meaning its root object. The
        // temporary stream closes at the end of the statement, so the file is complete when this
        // returns.
        std::ofstream(root / "View" / (name + ".json"))
            << R"({"name": ")" << name << R"(", "components": [{"type": "RectTransform"},
               {"type": "ScreenAnimator"}, {"type": "RecorderView", "_animator": ")"
            << name << R"("}], "children": [{"name": "Child"}]})";
    }

    // Builds a scene: "Canvas" with "HomeView" (a recorder screen) and any extra children.
    void BuildScene(const std::string& extraCanvasChildren = "") {
        // The extra text is pasted right after HomeView inside the children array, so it must
        // begin with a comma, as in ", {"name": "Old"}". The home animator's path starts at the
        // scene root, "Canvas/HomeView", unlike the paths in templates.
        std::string text =
            R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "HomeView", "components": [{"type": "RectTransform"}, {"type": "ScreenAnimator"},
             {"type": "RecorderView", "_animator": "Canvas/HomeView"}]})" +
            extraCanvasChildren + "]}]}";
        loader.BuildScene(scene, engine::Resources::ParseJson(text, "Scene/Test.json"), "Scene/Test.json");
    }

    // Call after BuildScene. The manager comes first because creating the stack enters the home
    // screen at once, and that needs a manager to find it.
    void CreateStack() {
        Singleton<UIManager>::Create(scene);
        Singleton<ContextManager>::Create();
    }
    // Valid only after CreateStack; before that there is no instance to dereference.
    ContextManager& stack() { return *Singleton<ContextManager>::Instance(); }
    UIManager& registryOfScreens() { return *Singleton<UIManager>::Instance(); }
    void Frame() {
        // Input starts its frame before the scene steps, so components that read input see this
        // frame's state.
        input.BeginFrame();
        scene.RunFrame(1.0f / 60.0f);
    }

    ScratchFolder scratch{"shamble-ui"};
    // Initialized from scratch above and used by resources below, so these three must keep their
    // order.
    std::filesystem::path root = scratch.path();
    engine::Resources resources{root};
    engine::ComponentRegistry registry;
    engine::SceneLoader loader{registry};
    engine::TemplateLibrary templates{resources, loader};
    engine::Input input;
    engine::Controls controls;
    engine::Trace trace;
    engine::Log log;
    engine::Service<engine::Resources>::Scoped resourcesScope{resources};
    engine::Service<engine::TemplateLibrary>::Scoped templatesScope{templates};
    engine::Service<engine::Input>::Scoped inputScope{input};
    engine::Service<engine::Controls>::Scoped controlsScope{controls};
    engine::Service<engine::Trace>::Scoped traceScope{trace};
    engine::Service<engine::Log>::Scoped logScope{log};
    // Declared after the service scopes, so it is destroyed before them and its objects can still
    // reach the services while they go.
    engine::Scene scene;
    int traceListener = 0;
    std::vector<std::string> calls;
    std::vector<std::string> traced;
    std::vector<std::string> logLines;
};

} // namespace game::test
