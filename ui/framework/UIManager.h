#pragma once

#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "ui/framework/UIType.h"

namespace engine {
class Scene;
}

namespace game {

// The screen registry: at most one live screen object per descriptor, made on first request
// and handed out again afterwards. Screens come from their templates ("View/WinView") as
// children of the scene's "Canvas", except the home screen, which is part of the scene.
//
// One registry per load of the game scene, made by the start-up component through
// Singleton<UIManager> and replaced at the next load; the entries of a replaced registry point
// to objects that the load destroyed. Main thread only.
class UIManager {
public:
    // The registered screens, keyed by descriptor address. An entry is live while its object
    // exists; a destroyed one counts as absent.
    std::unordered_map<const UIType*, engine::Ref<engine::GameObject>> _UIDict;
    // The scene's "Canvas", parent of every screen.
    engine::Ref<engine::GameObject> _canvas;

    // Finds "Canvas" and destroys each of its direct children that is not named exactly
    // "HomeView", so that screens only come into being through the registry. Throws
    // engine::LoadError when the scene has no "Canvas".
    explicit UIManager(engine::Scene& scene);

    // The live screen for `uiType`, built from its template under the canvas and renamed to
    // the descriptor's name on first request. Throws (LoadError) when the template is missing.
    engine::GameObject& GetSingleUI(const UIType& uiType);
    // The live screen for `uiType`, taken from the canvas's child "HomeView" on first request.
    // Throws engine::LoadError when there is no such child.
    engine::GameObject& GetHomeViewUI(const UIType& uiType);
    // Destroys the registered screen, if any, and forgets it.
    void DestroySingleUI(const UIType& uiType);

private:
    engine::GameObject* Live(const UIType& uiType) const;
    engine::GameObject& Register(const UIType& uiType, engine::GameObject& screen);
    engine::Transform& Canvas() const;

    engine::Scene* scene_;
};

} // namespace game
