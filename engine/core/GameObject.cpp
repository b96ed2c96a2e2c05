#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
#ifndef NDEBUG
    // Only the name: the parent may already be gone when a whole subtree is freed.
    RememberName("'" + name_ + "'");
#endif
    // Components go first and in reverse order, so that a later component never outlives one
    // it was added after.
    while (!components_.empty()) {
        components_.pop_back();
    }
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
        if (!t->gameObject().active_) {
            return false;
        }
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (active_ == active) {
        return;
    }
    bool wasActive = activeInHierarchy();
    active_ = active;
    scene_->OnActiveMaybeChanged(*this, wasActive);
}

bool GameObject::IsDestroying() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
        if (t->gameObject().destroyPending_) {
            return true;
        }
    }
    return false;
}

std::string GameObject::Path() const {
    std::string path = name_;
    for (const Transform* t = transform_.parent(); t != nullptr; t = t->parent()) {
        path = t->gameObject().name() + "/" + path;
    }
    return path;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* added = component.get();
    added->gameObject_ = this;
    components_.push_back(std::move(component));
    scene_->Register(*added);
    return added;
}

} // namespace engine
