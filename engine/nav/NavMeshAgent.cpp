/*
 * Keeps an agent's settings and destination, and leaves its movement to the scene's
 * NavigationSystem. OnEnable obtains a slot there and OnDisable gives it back; in between, the
 * slot identifies this agent in calls to the system. Outside that time registered() is false, and
 * the methods return fallback values without touching the system.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavigationSystem.h"

namespace engine {

void NavMeshAgent::Describe(FieldTable& table) {
    table.Float("speed", &NavMeshAgent::speed).Optional();
    table.Float("acceleration", &NavMeshAgent::acceleration).Optional();
    table.Float("angularSpeed", &NavMeshAgent::angularSpeed).Optional();
    table.Float("stoppingDistance", &NavMeshAgent::stoppingDistance).Optional();
    table.Float("radius", &NavMeshAgent::radius).Optional();
    table.Float("height", &NavMeshAgent::height).Optional();
    table.Int("areaMask", &NavMeshAgent::areaMask).Optional();
    table.Bool("autoBraking", &NavMeshAgent::autoBraking).Optional();
    table.Float("separationWeight", &NavMeshAgent::separationWeight).Optional();
    table.Bool("isStopped", &NavMeshAgent::isStopped).Optional();
}

void NavMeshAgent::OnEnable() {
    system_ = scene().GetSystem<NavigationSystem>();
    // In a scene without a NavigationSystem the slot stays kNoSlot, so the agent is inert but can
    // still be queried.
    if (system_ != nullptr) {
        slot_ = system_->RegisterAgent(*this);
    }
}

void NavMeshAgent::OnDisable() {
    // The slot has to be returned before the members below are cleared, as the call needs both. A
    // repeated call finds nothing registered and skips this.
    if (registered()) {
        system_->UnregisterAgent(slot_);
    }
    system_ = nullptr;
    slot_ = kNoSlot;
    hasDestination_ = false;
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    if (!registered() || !system_->AgentOnMesh(slot_)) {
        return false;
    }
    // The target is stored as given, not moved onto the mesh, and setting it makes no further call
    // to the system.
    destination_ = target;
    hasDestination_ = true;
    return true;
}

glm::vec3 NavMeshAgent::destination() const {
    return hasDestination_ ? destination_ : transform().position();
}

void NavMeshAgent::ResetPath() {
    hasDestination_ = false;
    // The destination is forgotten in either case; the system is told only when it holds a slot
    // for this agent.
    if (registered()) {
        system_->AgentDestinationReset(slot_);
    }
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
    return registered() && system_->AgentWarp(slot_, position);
}

bool NavMeshAgent::Move(const glm::vec3& offset) {
    return registered() && system_->AgentMove(slot_, offset);
}

glm::vec3 NavMeshAgent::velocity() const {
    return registered() ? system_->AgentVelocity(slot_) : glm::vec3(0.0f);
}

float NavMeshAgent::remainingDistance() const {
    // 0 also stands for an unregistered agent or a missing destination, so this value alone does
    // not prove arrival.
    return registered() && hasDestination_ ? system_->AgentRemainingDistance(slot_) : 0.0f;
}

bool NavMeshAgent::hasPath() const {
    return registered() && hasDestination_ && system_->AgentHasRoute(slot_);
}
bool NavMeshAgent::pathPending() const {
    return registered() && hasDestination_ && system_->AgentPending(slot_);
}

NavPathStatus NavMeshAgent::pathStatus() const {
    return registered() && hasDestination_ ? system_->AgentPathStatus(slot_) : NavPathStatus::Invalid;
}

glm::vec3 NavMeshAgent::steeringTarget() const {
    return registered() && hasDestination_ ? system_->AgentSteeringTarget(slot_) : transform().position();
}

bool NavMeshAgent::isOnNavMesh() const {
    return registered() && system_->AgentOnMesh(slot_);
}
int NavMeshAgent::planCount() const {
    return registered() ? system_->AgentPlanCount(slot_) : 0;
}

} // namespace engine
