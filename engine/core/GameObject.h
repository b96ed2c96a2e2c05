#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

// An object of the scene: a name, a tag, a physics layer, an active flag, a transform and an
// ordered list of components. Created and destroyed only through its Scene.
class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // Physics layer index, see engine/core/Layers.h. [Limit: 0..31]
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    // The object's own active flag; activeInHierarchy also needs every ancestor active.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    // Activating runs OnCreate / OnEnable of the subtree's components that become live;
    // deactivating runs OnDisable of those that stop being live.
    void SetActive(bool active);

    // Marked by Scene::Destroy, removed at the end of the frame.
    bool IsDestroying() const;
    // Names from the root down, joined with '/': "Canvas/HomeView/startBtn".
    std::string Path() const;

    template <class T, class... Args> T* AddComponent(Args&&... args) {
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T> T* GetComponent() const {
        for (const auto& component : components_) {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->destroyPending_) {
                return typed;
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        ForEachComponent<T>([&found](T& component) { found.push_back(&component); });
        return found;
    }
    // Calls fn(T&) for each of this object's components of type T, in order, without making a
    // list: the form for walks that run every frame.
    template <class T, class Fn> void ForEachComponent(Fn&& fn) const {
        for (const auto& component : components_) {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->destroyPending_) {
                fn(*typed);
            }
        }
    }
    // This object's and its descendants' components of type T, depth first in child order;
    // inactive objects are skipped unless includeInactive.
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        ForEachComponentInChildren<T>([&found](T& component) { found.push_back(&component); },
                                      includeInactive);
        return found;
    }
    // Calls fn(T&) for each of GetComponentsInChildren, in its order, without making the list.
    template <class T, class Fn>
    void ForEachComponentInChildren(Fn&& fn, bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy()) {
            ForEachBelow<T>(fn, includeInactive);
        }
    }
    // The first of GetComponentsInChildren, found without making the list.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) {
            return nullptr;
        }
        return FirstInChildren<T>(includeInactive);
    }
    template <class T> T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
            if (T* found = t->gameObject().GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;

    GameObject(Scene& scene, std::string name);

    // Below an object that is active in the hierarchy (or with includeInactive), a child is
    // active in the hierarchy exactly when its own flag is set: no walk up per object.
    template <class T, class Fn> void ForEachBelow(Fn& fn, bool includeInactive) const {
        ForEachComponent<T>(fn);
        for (const Transform* child : transform_.children()) {
            const GameObject& object = child->gameObject();
            if (includeInactive || object.active_) {
                object.ForEachBelow<T>(fn, includeInactive);
            }
        }
    }
    template <class T> T* FirstInChildren(bool includeInactive) const {
        T* first = GetComponent<T>();
        if (first != nullptr) {
            return first;
        }
        for (const Transform* child : transform_.children()) {
            const GameObject& object = child->gameObject();
            if (includeInactive || object.active_) {
                if (T* found = object.FirstInChildren<T>(includeInactive)) {
                    return found;
                }
            }
        }
        return nullptr;
    }

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool destroyPending_ = false;
    bool persistent_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace engine
