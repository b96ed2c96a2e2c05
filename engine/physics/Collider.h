#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"

namespace engine {

class FieldTable;
class PhysicsWorld;
class Rigidbody;

// Base of the collision shapes (BoxCollider, SphereCollider, CapsuleCollider). A collider is in
// the scene's PhysicsWorld exactly while it is live: OnEnable adds it, OnDisable takes it out
// again, without any OnTriggerExit (a pair it was in is forgotten; enabling it again inside a
// volume raises a new OnTriggerEnter). Its placement is the object's transform with `center`
// as a local offset, and the object's world scale (lossyScale) scales the shape. Layer and tag
// are the object's; the world reads the placement, the layer and the fields below at every
// physics step, so data, tweens and game code may change them at any time.
//
// A collider belongs to the Rigidbody on its object or on the nearest ancestor (see
// attachedRigidbody); without one it is static: it stays where its transform puts it and raises
// trigger moments only with colliders that have a body. A trigger collider is met, not pushed:
// it raises OnTriggerEnter / OnTriggerExit and is never hit by rays.
//
// The world must be in the scene (Scene::AddSystem) before the collider becomes live.
class Collider : public Component {
public:
    // The shape in the collider's own space, before the object's scale.
    struct Shape {
        enum class Kind { Box, Sphere, Capsule };
        Kind kind = Kind::Box;
        // Box: full size along the local axes, world units. [Limit: > 0]
        glm::vec3 size{1.0f};
        // Sphere and capsule: radius, world units. [Limit: > 0]
        float radius = 0.5f;
        // Capsule: full height along local Y, caps included, world units. [Limit: >= 2 * radius]
        float height = 2.0f;

        friend bool operator==(const Shape&, const Shape&) = default;
    };

    ~Collider() override;

    // A trigger raises trigger moments and is never pushed, pushes nothing and is not hit by rays.
    bool isTrigger = false;
    // Offset of the shape's middle from the object's origin, in the object's local space
    // (scaled with it), world units.
    glm::vec3 center{0.0f};

    // Registers isTrigger and center (both optional); the shapes add their own fields.
    static void Describe(FieldTable& table);

    virtual Shape shape() const = 0;

    // The live Rigidbody on this object or on the nearest ancestor that has one, or nullptr.
    Rigidbody* attachedRigidbody() const;
    // The world-space box around the shape at the transform's current placement.
    Bounds bounds() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    // The world this collider is in and its slot there; nullptr / -1 while it is not in one.
    PhysicsWorld* world_ = nullptr;
    std::int32_t slot_ = -1;
};

} // namespace engine
