/*
 * Connects a Rigidbody to the scene's PhysicsWorld. OnEnable has the world add the body and
 * OnDisable takes it out; in between, world_ is set and velocity and mode changes are passed to
 * the world, while outside it they stay in the component's fields. Forces are gathered on the
 * component.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/data/FieldTable.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Rigidbody::~Rigidbody() {
    // Normally OnDisable has taken the body out already; see Collider::~Collider.
    if (world_) {
        // RemoveBody clears world_, so after OnDisable this does not run a second time.
        world_->RemoveBody(*this);
    }
}

void Rigidbody::Describe(FieldTable& table) {
    table.Float("mass", &Rigidbody::mass).Optional();
    table.Bool("isKinematic", &Rigidbody::isKinematic).Optional();
    table.Bool("useGravity", &Rigidbody::useGravity).Optional();
    table.Bool("freezeRotation", &Rigidbody::freezeRotation).Optional();
    table.Float("drag", &Rigidbody::drag).Optional();
}

glm::vec3 Rigidbody::velocity() const {
    return world_ ? world_->BodyVelocity(*this) : velocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    if (world_) {
        world_->SetBodyVelocity(*this, velocity);
    } else {
        velocity_ = velocity;
    }
}

void Rigidbody::SetKinematic(bool kinematic) {
    isKinematic = kinematic;
    if (world_) {
        world_->BodyModeChanged(*this);
    }
}

void Rigidbody::MovePosition(const glm::vec3& position) {
    transform().SetPosition(position);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!world_ || isKinematic) {
        return;
    }
    (mode == ForceMode::Force ? pendingForce_ : pendingImpulse_) += force;
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = scene().GetSystem<PhysicsWorld>()) {
        world->AddBody(*this);
    }
}

void Rigidbody::OnDisable() {
    if (world_) {
        world_->RemoveBody(*this);
    }
    // Pushes still waiting are dropped, so they do not act when the body is enabled again.
    pendingForce_ = glm::vec3(0.0f);
    pendingImpulse_ = glm::vec3(0.0f);
}

} // namespace engine
