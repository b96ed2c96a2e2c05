#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSystem.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

class ComponentRegistry;

// The running world: it owns every game object, runs the frame loop and performs scene loads.
//
// One frame (RunFrame), in this order:
//   1. the caller has set this frame's input;
//   2. OnStart of every live component that has not started;
//   3. fixed steps while the accumulated time holds one (0.02 s): OnPhysicsStep, timed steps
//      waiting for a physics step, then the systems' physics step with its trigger moments;
//   4. OnUpdate;
//   5. timed steps waiting for seconds, a frame or a condition; tweens; delayed destroys;
//   6. the systems' frame motion (navigation agents, animators);
//   7. OnLateUpdate;
//   8. the systems' drawing;
//   9. end of frame: destruction, then a pending scene load.
// Components are visited by their update order (Component::UpdateOrder), then in the order they
// were created; those created during a phase wait for the next frame. Objects survive until the end of the
// frame in which they are destroyed. Each per-frame moment (and OnStart) walks a list of its own: the
// components that have not started yet, and for physics, update and late update those that override the
// moment, so a frame costs nothing for a component that has no part in it.
class Scene {
public:
    // Builds the scene `name` into this (empty) scene; the program installs one that reads
    // assets/Scene/NAME.json. Errors are thrown to the caller of RunFrame / FlushSceneLoad.
    using SceneBuilder = std::function<void(Scene& scene, std::string_view name)>;
    // Called after every completed scene load, with the new scene's name.
    using SceneLoadedHook = std::function<void(std::string_view name)>;

    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // ---- objects ----
    // A new active object, last child of parent (or last root).
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // A copy of `original` and its subtree (components with their data fields; references into
    // the copied subtree point to the copies), as the last child of parent, with the
    // original's local placement. Needs a component registry (SetRegistry).
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    // Marks the object and its subtree for destruction at the end of the frame (or after
    // delaySeconds of game time).
    void Destroy(GameObject& object, double delaySeconds = 0.0);
    void Destroy(Component& component);
    // Keeps a root object (and its subtree) through scene loads.
    void MarkPersistent(GameObject& object);

    // The first active object with this name, depth first in root and child order; a name
    // with '/' is a path from a root ("Canvas/HomeView"). Inactive objects are skipped unless
    // includeInactive.
    GameObject* Find(std::string_view nameOrPath, bool includeInactive = false) const;
    // The root objects in order, held still while the range lives (see ChildList).
    ChildList roots() const { return ChildList(roots_, rootWalkers_); }
    // The first component of type T on an active object, depth first in root and child order.
    template <class T> T* FindComponent(bool includeInactive = false) const {
        for (const Transform* root : roots_) {
            if (T* found = root->gameObject().GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    std::size_t ObjectCount() const { return objects_.size(); }
    // How many components the per-frame moments walk (the others have no part in them).
    struct MomentListSizes {
        std::size_t physicsStep = 0;
        std::size_t update = 0;
        std::size_t lateUpdate = 0;
    };
    MomentListSizes momentListSizes() const {
        return {physicsStepList_.size(), updateList_.size(), lateUpdateList_.size()};
    }

    // While a builder runs (data loading, cloning), moments are held back; ReleaseMoments then
    // runs OnCreate / OnEnable of the built subtree, parents first.
    void HoldMoments() { ++holdDepth_; }
    void ReleaseMoments(GameObject& builtRoot) { ReleaseMoments(std::vector<GameObject*>{&builtRoot}); }
    void ReleaseMoments(const std::vector<GameObject*>& builtRoots);
    // Ends a hold whose build failed: the built objects are destroyed without any moment.
    void AbandonHeld(const std::vector<GameObject*>& builtRoots);

    // ---- scene loads ----
    void SetSceneBuilder(SceneBuilder builder) { builder_ = std::move(builder); }
    void SetSceneLoadedHook(SceneLoadedHook hook) { loadedHook_ = std::move(hook); }
    // Loads `name` at the end of the frame: every object that is not persistent is disabled
    // and destroyed, the systems are told, then the new scene is built.
    void LoadScene(std::string name) { pendingLoad_ = std::move(name); }
    // Performs a pending load now (the program's first load, before the first frame).
    void FlushSceneLoad();
    const std::string& name() const { return name_; }
    int sceneLoadCount() const { return sceneLoads_; }

    // ---- frame ----
    void RunFrame(float deltaSeconds);
    // Stops or restarts game time from the next frame on (the player's pause). While paused a
    // frame runs with a deltaTime of 0: no physics step, no navigation or animator motion, no
    // timed step or tween on game time; updates, drawing and the tweens on the frame's own time
    // (SetUnscaled: the screens' animations) run on. A scene load ends a pause.
    void SetPaused(bool paused) { pausePending_ = paused; }
    bool paused() const { return pausePending_; }
    const Time& time() const { return time_; }
    RoutineScheduler& routines() { return routines_; }
    TweenSystem& tweens() { return tweens_; }

    void AddSystem(SceneSystem& system);
    void RemoveSystem(SceneSystem& system);
    // The first system of type T, or nullptr.
    template <class T> T* GetSystem() const {
        for (SceneSystem* system : systems_) {
            if (auto* typed = dynamic_cast<T*>(system)) {
                return typed;
            }
        }
        return nullptr;
    }

    void SetRegistry(const ComponentRegistry* registry) { registry_ = registry; }
    const ComponentRegistry* registry() const { return registry_; }

private:
    friend class GameObject;
    friend class Transform;
    friend class Component;

    void Register(Component& component);
    // Puts the component into every moment's list at its place by order.
    void Enlist(Component& component);
    // Ends a walk of a moment's list; after the last, the components added meanwhile join.
    void EndWalk();
    void SyncComponent(Component& component);
    void SyncSubtree(GameObject& root, bool parentsFirst);
    void OnActiveMaybeChanged(GameObject& object, bool wasActiveInHierarchy);

    void StartPending();
    void PhysicsStep();
    template <class Fn> void ForEachLive(std::vector<Component*>& list, std::uint8_t moment, Fn&& fn);
    template <class Fn> void ForEachSystem(Fn&& fn);
    void EndOfFrame();
    void ProcessDestroyQueue();
    bool QueueOrphans();
    void TearDown(GameObject& object);
    void TearDownComponent(Component& component);
    void RemoveDestroyed();
    void UnloadCurrent();

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    // How many ChildList ranges of roots_ are alive.
    mutable int rootWalkers_ = 0;
    // Every component, by order and then in creation order, lives in each list until it has started, or has
    // shown that it does not override the list's moment (Component::LeaveMoment), or is destroyed.
    std::vector<Component*> unstarted_;
    std::vector<Component*> physicsStepList_;
    std::vector<Component*> updateList_;
    std::vector<Component*> lateUpdateList_;
    // A component left a moment's list during the current walk.
    bool momentsLeft_ = false;
    // How many walks of the moments' lists are running, and the components added meanwhile,
    // which join the lists when the walks end (a list walked by index must not shift).
    int walking_ = 0;
    std::vector<Component*> joining_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    // The lists the queues trade places with while they are worked off.
    std::vector<Ref<GameObject>> spareDestroyQueue_;
    std::vector<Ref<Component>> spareComponentQueue_;
    struct DelayedDestroy {
        Ref<GameObject> object;
        double dueTime;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    bool anyRemoved_ = false;
    // The activation walk's copies of each object's components and children, one stretch per
    // object being walked, and the objects RemoveDestroyed frees: kept, so that they only grow.
    std::vector<Ref<Component>> walkComponents_;
    std::vector<Ref<GameObject>> walkObjects_;
    std::vector<std::unique_ptr<GameObject>> doomed_;

    std::vector<SceneSystem*> systems_;
    const ComponentRegistry* registry_ = nullptr;
    SceneBuilder builder_;
    SceneLoadedHook loadedHook_;
    std::optional<std::string> pendingLoad_;
    std::string name_;
    int sceneLoads_ = 0;
    int holdDepth_ = 0;

    Time time_;
    double accumulator_ = 0.0;
    bool pausePending_ = false;
    RoutineScheduler routines_{time_};
    TweenSystem tweens_{time_};
};

} // namespace engine
