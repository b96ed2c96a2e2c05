/*
 * Keeps an object's placement relative to its parent and derives world values by recursing up the
 * parent chain on each call, so nothing is cached and the cost grows with depth. World setters run
 * the other way, turning a world value into the local one that yields it under the current parent.
 * Order edits work on the list that holds this transform, either the parent's children or the
 * scene's roots, after checking that nobody is walking it. Reparenting combines both: it reads the
 * world placement, relinks, restores the placement if asked and then informs the scene.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

glm::quat EulerToQuat(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Each angle comes back in [0, 360), so a pitch of -30 reads as 330. Different angles can describe
// one rotation, so a round trip through EulerToQuat keeps the rotation but not necessarily the
// numbers.
glm::vec3 QuatToEuler(const glm::quat& q) {
    // Inverse of EulerToQuat: R = Ry * Rx * Rz, read off the rotation matrix.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]
    float sinX = -m[2][1];
    // Rounding can push the value just past 1, where asin would give NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y;
    float z;
    if (std::abs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; keep roll 0.
        y = std::atan2(-m[0][2], m[0][0]);
        // Only the difference of yaw and roll can be recovered when looking straight down: (90,
        // 30, 10) reads back as about (90, 20, 0).
        z = 0.0f;
    }
    glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        if (degrees[i] < 0.0f) {
            degrees[i] += 360.0f;
        }
        // A tiny negative angle such as -0.000001 rounds to exactly 360 when 360 is added, so it
        // is brought back to 0 here.
        if (degrees[i] >= 360.0f) {
            degrees[i] -= 360.0f;
        }
    }
    return degrees;
}

// Builds right, up and forward as the columns of a rotation matrix. A forward of almost no length
// gives the identity rotation.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    float length = glm::length(forward);
    if (length < 1e-6f) {
        return glm::quat(1, 0, 0, 0);
    }
    glm::vec3 z = forward / length;
    glm::vec3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) {
        // Forward parallel to up: any right-hand axis perpendicular to forward will do.
        x = glm::cross(glm::vec3(0, 0, 1), z);
        // Reached when forward also lies along Z, for instance with an `up` of +Z; X is then
        // perpendicular to it.
        if (glm::length(x) < 1e-6f) {
            x = glm::vec3(1, 0, 0);
        }
    }
    x = glm::normalize(x);
    glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

glm::vec3 Transform::localEulerAngles() const {
    return QuatToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    localRotation_ = EulerToQuat(degrees);
}

// A point is scaled first, then rotated, then moved, and after that goes through the parent's
// matrix. TransformPoint applies the same order without building matrices.
glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const {
    if (!parent_) {
        return localPosition_;
    }
    return parent_->TransformPoint(localPosition_);
}

glm::quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

// Multiplies the scales axis by axis and ignores rotations, so it is exact only while no rotation
// in the chain mixes axes of unequal scale.
glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    glm::vec3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes the outermost ancestor first, then this transform's move, rotation and scale in that
// order. With local position (1, 0, 0) and scale 2 on a root, world (5, 0, 0) gives (2, 0, 0).
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    glm::vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    glm::vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    glm::vec3 scale = localScale_;
    for (int i = 0; i < 3; ++i) {
        // An axis scaled to zero has lost its coordinate, so 0 is returned instead of dividing by
        // zero.
        unrotated[i] = scale[i] != 0.0f ? unrotated[i] / scale[i] : 0.0f;
    }
    return unrotated;
}

void Transform::SetPosition(const glm::vec3& position) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
}

// World rotation is parent times local, so the local one is the parent's inverse times the wanted
// world rotation. Normalizing keeps rounding errors from building up.
void Transform::SetRotation(const glm::quat& rotation) {
    glm::quat world = glm::normalize(rotation);
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world;
}

void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

glm::vec3 Transform::eulerAngles() const {
    return QuatToEuler(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(EulerToQuat(degrees));
}

Transform* Transform::GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

// Returns the live list, chosen by the current parent_. Once parent_ changes, a second call gives
// a different list.
std::vector<Transform*>& Transform::Siblings() const {
    return parent_ ? parent_->children_ : owner_->scene().roots_;
}

int& Transform::SiblingWalkers() const {
    return parent_ ? parent_->walkers_ : owner_->scene().rootWalkers_;
}

void Transform::CheckStill([[maybe_unused]] int walkers, [[maybe_unused]] const char* change,
                           [[maybe_unused]] const GameObject& moved, [[maybe_unused]] const Transform* list) {
#ifndef NDEBUG
    if (walkers > 0) {
        std::string of =
            list ? "the children of '" + list->gameObject().Path() + "'" : std::string("the roots");
        std::fprintf(stderr, "%s of '%s' changes %s while they are walked: walk a copy to change the tree\n",
                     change, moved.Path().c_str(), of.c_str());
        std::fflush(stderr);
        std::abort();
    }
#endif
}

std::size_t Transform::GetSiblingIndex() const {
    const std::vector<Transform*>& siblings = Siblings();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    assert(it != siblings.end());
    return static_cast<std::size_t>(it - siblings.begin());
}

void Transform::SetSiblingIndex(std::size_t index) {
    CheckStill(SiblingWalkers(), "SetSiblingIndex", *owner_, parent_);
    std::vector<Transform*>& siblings = Siblings();
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // Clamped after the erase, so the index counts positions without this transform. In [A, B, C],
    // moving A to 5 clamps to 2 and gives [B, C, A].
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
}

// An empty path returns this transform, and inactive children match too. There is no backtracking:
// if the first of two children named "Body" lacks a "Head", "Body/Head" gives nullptr even when
// the second has one.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (const Transform* child : current->children_) {
            if (child->owner_->name() == step) {
                next = child;
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        current = next;
    }
    return const_cast<Transform*>(current);
}

// A transform counts as a child of itself, which lets SetParent's assertion reject both itself and
// its descendants as the new parent. Such a cycle would make the recursive world getters run
// forever.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    assert(newParent == nullptr || !newParent->IsChildOf(*this));
    if (newParent == parent_) {
        // Moving under the same parent appends, as a reparent does everywhere else.
        SetSiblingIndex(Siblings().size());
        return;
    }
    CheckStill(SiblingWalkers(), "SetParent", *owner_, parent_);
    CheckStill(newParent ? newParent->walkers_ : owner_->scene().rootWalkers_, "SetParent", *owner_,
               newParent);
    // These read the parent chain, so they must be taken before parent_ changes.
    glm::vec3 worldPosition = position();
    glm::quat worldRotation = rotation();
    glm::vec3 worldScale = lossyScale();
    bool wasActive = owner_->activeInHierarchy();

    std::vector<Transform*>& oldSiblings = Siblings();
    oldSiblings.erase(std::find(oldSiblings.begin(), oldSiblings.end(), this));
    parent_ = newParent;
    Siblings().push_back(this);

    if (keepWorld) {
        SetPositionAndRotation(worldPosition, worldRotation);
        glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        for (int i = 0; i < 3; ++i) {
            // World scale 2 under a parent scale of 4 becomes local 0.5. Where the parent's scale
            // is zero no local value could restore it, so the world number is kept as the local
            // one.
            localScale_[i] = parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : worldScale[i];
        }
    }
    // A new parent may be active where the old one was not, or the reverse. The scene gets the
    // earlier state to compare with, once links and placement are final.
    owner_->scene().OnActiveMaybeChanged(*owner_, wasActive);
}

} // namespace engine
