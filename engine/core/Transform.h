#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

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
    const std::vector<Transform*>& children() const { return children_; }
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

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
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
