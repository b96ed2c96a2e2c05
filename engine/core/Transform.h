#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;
class Transform;

// A transform's children, or the scene's roots, as a range that holds the list still while it
// lives: for as long as one exists, SetParent, SetSiblingIndex and creating an object in that
// list stop a debug build with the names involved, where they would otherwise pull the list
// from under the walk. A walk that changes the tree copies the list into a std::vector first
// (the conversion below), as the scene's own walks do.
class ChildList {
public:
    using const_iterator = std::vector<Transform*>::const_iterator;

    ChildList(const std::vector<Transform*>& list, int& walkers) : list_(&list), walkers_(&walkers) {
        ++*walkers_;
    }
    ChildList(const ChildList& other) : list_(other.list_), walkers_(other.walkers_) { ++*walkers_; }
    ChildList& operator=(const ChildList&) = delete;
    ~ChildList() { --*walkers_; }

    const_iterator begin() const { return list_->begin(); }
    const_iterator end() const { return list_->end(); }
    std::size_t size() const { return list_->size(); }
    bool empty() const { return list_->empty(); }
    Transform* operator[](std::size_t index) const { return (*list_)[index]; }
    Transform* front() const { return list_->front(); }
    Transform* back() const { return list_->back(); }
    // A copy to walk while changing the tree.
    operator std::vector<Transform*>() const { return *list_; }

private:
    const std::vector<Transform*>* list_;
    int* walkers_;
};

// The placement of a game object: local position, rotation and scale relative to its parent,
// the parent itself and the ordered list of children. World placement is computed on demand.
//
// Axes: +X right, +Y up, +Z forward (the direction a character with identity rotation faces).
// Euler angles are in degrees and apply Z first, then X, then Y (yaw last), so that
// (0, 90, 0) turns the forward direction to +X.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Local placement, relative to the parent (or to the world for a root).
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& position) { localPosition_ = position; }
    void SetLocalRotation(const glm::quat& rotation) { localRotation_ = glm::normalize(rotation); }
    void SetLocalScale(const glm::vec3& scale) { localScale_ = scale; }
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World placement.
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& position);
    void SetRotation(const glm::quat& rotation);
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);

    // Unit directions of the local axes in the world.
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // The children in order, held still while the range lives (see ChildList).
    ChildList children() const { return ChildList(children_, walkers_); }
    std::size_t childCount() const { return children_.size(); }
    Transform* GetChild(std::size_t index) const;
    // The position of this transform among its parent's children (or the scene's roots).
    std::size_t GetSiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    // A descendant by a relative path of child names, "Body/Head"; the first match per step.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

    // Moves this transform under newParent (nullptr: to the scene's roots), appended as the
    // last child. With keepWorld the world placement stays where it was; without it the local
    // values stay and the world placement follows the new parent.
    void SetParent(Transform* newParent, bool keepWorld = true);

private:
    friend class Scene;
    friend class GameObject;

    std::vector<Transform*>& Siblings() const;
    // The walk counter of the list this transform is in (its parent's children or the roots).
    int& SiblingWalkers() const;
    // Stops a debug build when `change` of `moved` would alter a list (the children of `list`,
    // or the roots when null) that `walkers` ranges are walking.
    static void CheckStill(int walkers, const char* change, const GameObject& moved, const Transform* list);

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // How many ChildList ranges of children_ are alive.
    mutable int walkers_ = 0;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
};

// Rotation helpers that follow the axes above.
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& rotation);
// The rotation whose forward is `forward` and whose up is as close to `up` as possible.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

} // namespace engine
