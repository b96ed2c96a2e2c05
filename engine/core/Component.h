#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/time/Routine.h"

namespace engine {

class Collider;
class GameObject;
class PhysicsWorld;
class Scene;
class Transform;
struct Time;

// Base of every behaviour attached to a game object. The scene calls the moments below in a
// fixed order (docs/architecture.md, "Order of moments"):
//
// - OnCreate: once, the first time the component's object is active in the hierarchy (for an
//   object built from data, after every field and reference of the whole file is set).
// - OnEnable / OnDisable: each time the component becomes live (enabled, on an object active
//   in the hierarchy, not destroyed) or stops being live. Activation walks parents before
//   children; deactivation and destruction walk children before parents; inside an object,
//   components go in the order they were added.
// - OnStart: once, before the component's first physics step and first update, at the start
//   of the first frame in which it is live.
// - OnPhysicsStep: every fixed step (0.02 s of game time), then the physics world steps and the
//   trigger moments OnTriggerEnter / OnTriggerExit follow.
// - OnUpdate: every frame; OnLateUpdate: every frame after all updates, timed steps, tweens,
//   navigation and animators.
// - OnDestroy: once, at the end of the frame in which the component or its object was
//   destroyed (after OnDisable), only if OnCreate ran.
//
// Components are created by GameObject::AddComponent or by the data loader, never by hand.
//
// Within each moment (OnStart, OnPhysicsStep, OnUpdate, OnLateUpdate) components go by their
// UpdateOrder, lowest first, and those of one order in the order they were created. The few
// whose order matters (the touch hub reads the fingers before the steering follows them)
// say so in code, so the order never depends on where a scene file puts them.
//
// The scene visits a component in the per-frame moments (OnPhysicsStep, OnUpdate, OnLateUpdate)
// only while it overrides them: the first time one of those base versions runs, the component
// leaves that moment's list. An override that means to do nothing more than its base class calls
// the nearest base that overrides the moment, never Component's own.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    // Whether the component is on an object yet (it is from AddComponent on).
    bool attached() const { return gameObject_ != nullptr; }
    Transform& transform() const;
    Scene& scene() const;
    const Time& time() const;

    // The component's own switch; a disabled component gets no moments but OnCreate and
    // OnDestroy.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not being destroyed.
    bool isActiveAndEnabled() const;
    // Destroy has been asked for the component or its object; it goes at the end of the frame.
    bool isBeingDestroyed() const { return destroyPending_; }

    // Starts a timed step owned by this component (see Routine) and runs it to its first wait.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // The component's place in every moment of a frame: lower runs first; 0 unless a type says
    // otherwise. Read once, when the component is added.
    virtual int UpdateOrder() const { return 0; }

protected:
    Component() = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnPhysicsStep() { LeaveMoment(kPhysicsStepMoment); }
    virtual void OnUpdate() { LeaveMoment(kUpdateMoment); }
    virtual void OnLateUpdate() { LeaveMoment(kLateUpdateMoment); }
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Scene;
    // The physics world raises OnTriggerEnter / OnTriggerExit after each physics step.
    friend class PhysicsWorld;

    // The per-frame moments, as bits of `leftMoments_`.
    static constexpr std::uint8_t kPhysicsStepMoment = 1;
    static constexpr std::uint8_t kUpdateMoment = 2;
    static constexpr std::uint8_t kLateUpdateMoment = 4;
    // The base version of a per-frame moment ran: the component does not override it.
    void LeaveMoment(std::uint8_t moment);

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    // Whether OnEnable was the last of OnEnable / OnDisable to run.
    bool live_ = false;
    bool destroyPending_ = false;
    // The per-frame moments this component leaves to the base class.
    std::uint8_t leftMoments_ = 0;
    // UpdateOrder() as read when the component joined the scene.
    int order_ = 0;
};

} // namespace engine
