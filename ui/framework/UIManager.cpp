/*
 * Maps descriptors to screen objects under the canvas. A request first tries the live entry;
 * failing that, it builds the screen from its template or adopts the scene's own home object, and
 * registers the result. Keys are addresses, so two descriptors with equal contents would be two
 * screens, and a descriptor must outlive its entry.
 */
#include "ui/framework/UIManager.h"

#include <stdexcept>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/core/Transform.h"
#include "engine/data/LoadError.h"
#include "engine/data/TemplateLibrary.h"
#include "ui/framework/DictionaryExtension.h"

namespace game {

UIManager::UIManager(engine::Scene& scene) : scene_(&scene) {
    engine::GameObject* canvas = scene.Find("Canvas", true);
    if (canvas == nullptr) {
        throw engine::LoadError("Scene/" + scene.name() + ": no object named \"Canvas\" for the screens");
    }
    _canvas = canvas;
    std::vector<engine::Transform*> children = canvas->transform().children();
    for (engine::Transform* child : children) {
        // The home object is spared because GetHomeViewUI adopts it later instead of building it.
        if (child->gameObject().name() != "HomeView") {
            scene.Destroy(child->gameObject());
        }
    }
}

engine::Transform& UIManager::Canvas() const {
    engine::GameObject* canvas = _canvas.Get();
    if (canvas == nullptr) {
        throw std::runtime_error("UIManager: the \"Canvas\" object is gone");
    }
    return canvas->transform();
}

engine::GameObject* UIManager::Live(const UIType& uiType) const {
    auto it = _UIDict.find(&uiType);
    if (it == _UIDict.end()) {
        return nullptr;
    }
    engine::GameObject* screen = it->second.Get();
    // An object already marked for destruction counts as absent, so a request in the same frame
    // gets a fresh screen.
    return screen != nullptr && !screen->IsDestroying() ? screen : nullptr;
}

engine::GameObject& UIManager::Register(const UIType& uiType, engine::GameObject& screen) {
    screen.SetName(uiType.Name());
    // Must overwrite: Live leaves dead entries in the map, and TryAdd would keep the dead handle.
    DictionaryExtension::AddOrReplace(_UIDict, &uiType, engine::Ref<engine::GameObject>(&screen));
    return screen;
}

engine::GameObject& UIManager::GetSingleUI(const UIType& uiType) {
    if (engine::GameObject* screen = Live(uiType)) {
        return *screen;
    }
    engine::Transform& canvas = Canvas();
    engine::GameObject& screen =
        engine::Service<engine::TemplateLibrary>::Get().Instantiate(*scene_, uiType.Path(), &canvas);
    // Reached only when Instantiate succeeds, so a failed build registers nothing and the next
    // request tries again.
    return Register(uiType, screen);
}

engine::GameObject& UIManager::GetHomeViewUI(const UIType& uiType) {
    if (engine::GameObject* screen = Live(uiType)) {
        return *screen;
    }
    engine::Transform& canvas = Canvas();
    for (engine::Transform* child : canvas.children()) {
        engine::GameObject& object = child->gameObject();
        // The name matters just for this first adoption; Register then renames the object, and
        // later requests find it by descriptor.
        if (object.name() == "HomeView" && !object.IsDestroying()) {
            return Register(uiType, object);
        }
    }
    throw engine::LoadError("Scene/" + scene_->name() + ": \"Canvas\" has no child named \"HomeView\"");
}

void UIManager::DestroySingleUI(const UIType& uiType) {
    auto it = _UIDict.find(&uiType);
    if (it == _UIDict.end()) {
        return;
    }
    // The handle is read before the entry holding it is erased. The screen stack is not told: a
    // context still on it gets a newly built screen at its next template lookup.
    if (engine::GameObject* screen = it->second.Get()) {
        scene_->Destroy(*screen);
    }
    _UIDict.erase(it);
}

} // namespace game
