#include "engine/core/Scene.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "engine/data/ComponentRegistry.h"

namespace engine {
namespace {
// Game time is a sum of float frame times, which can fall a little short of the exact sum
// (50 frames of 0.02 s add up to 0.99999998 s): a timer due at a frame's start must not miss it.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

Scene::Scene() = default;

Scene::~Scene() {
    // Tear everything down with the same moments as a scene load, persistent objects included.
    for (Transform* root : std::vector<Transform*>(roots_)) {
        root->gameObject().persistent_ = false;
    }
    UnloadCurrent();
    tweens_.KillAll();
    routines_.StopAll();
}

// ---- objects ----

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject& created = *object;
    Transform::CheckStill(parent ? parent->walkers_ : rootWalkers_, "CreateObject", created, parent);
    objects_.push_back(std::move(object));
    created.transform_.parent_ = parent;
    if (parent) {
        parent->children_.push_back(&created.transform_);
    } else {
        roots_.push_back(&created.transform_);
    }
    return created;
}

GameObject& Scene::Instantiate(const GameObject& original, Transform* parent) {
    assert(registry_ != nullptr && "Instantiate needs a component registry");
    HoldMoments();
    GameObject& copy = registry_->CloneTree(*this, original, parent);
    ReleaseMoments(copy);
    return copy;
}

void Scene::Destroy(GameObject& object, double delaySeconds) {
    if (delaySeconds > 0.0) {
        delayedDestroys_.push_back({&object, time_.time + delaySeconds});
        return;
    }
    if (object.destroyPending_) {
        return;
    }
    object.destroyPending_ = true;
    destroyQueue_.push_back(&object);
}

void Scene::Destroy(Component& component) {
    if (component.destroyPending_) {
        return;
    }
    component.destroyPending_ = true;
    componentDestroyQueue_.push_back(&component);
}

void Scene::MarkPersistent(GameObject& object) {
    // Only whole trees survive a load: a child is first moved to the roots.
    if (object.transform().parent()) {
        object.transform().SetParent(nullptr, true);
    }
    object.persistent_ = true;
}

namespace {
// Over the child lists as they are: a copy of each level would allocate at every call.
GameObject* FindIn(const ChildList& level, std::string_view name, bool includeInactive) {
    for (const Transform* t : level) {
        GameObject& object = t->gameObject();
        if (!includeInactive && !object.activeSelf()) {
            continue;
        }
        if (object.name() == name) {
            return &object;
        }
        if (GameObject* found = FindIn(t->children(), name, includeInactive)) {
            return found;
        }
    }
    return nullptr;
}
} // namespace

GameObject* Scene::Find(std::string_view nameOrPath, bool includeInactive) const {
    std::size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        return FindIn(roots(), nameOrPath, includeInactive);
    }
    std::string_view rootName = nameOrPath.substr(0, slash);
    for (const Transform* root : roots_) {
        if (root->gameObject().name() != rootName) {
            continue;
        }
        Transform* found = root->Find(nameOrPath.substr(slash + 1));
        if (found && (includeInactive || found->gameObject().activeInHierarchy())) {
            return &found->gameObject();
        }
    }
    return nullptr;
}

// ---- moments ----

void Scene::Register(Component& component) {
    component.order_ = component.UpdateOrder();
    if (walking_ > 0) {
        joining_.push_back(&component);
    } else {
        Enlist(component);
    }
    SyncComponent(component);
}

void Scene::Enlist(Component& component) {
    const int order = component.order_;
    for (std::vector<Component*>* list : {&unstarted_, &physicsStepList_, &updateList_, &lateUpdateList_}) {
        if (list->empty() || list->back()->order_ <= order) {
            list->push_back(&component);
        } else {
            auto at = std::upper_bound(list->begin(), list->end(), order,
                                       [](int wanted, const Component* c) { return wanted < c->order_; });
            list->insert(at, &component);
        }
    }
}

void Scene::EndWalk() {
    if (--walking_ > 0 || joining_.empty()) {
        return;
    }
    std::vector<Component*> joining;
    joining.swap(joining_);
    for (Component* component : joining) {
        Enlist(*component);
    }
    joining.clear();
    joining_.swap(joining); // keeps the storage for the next walk
}

void Scene::SyncComponent(Component& c) {
    if (holdDepth_ > 0) {
        return;
    }
    GameObject& object = *c.gameObject_;
    bool objectLive = !c.destroyPending_ && !object.IsDestroying() && object.activeInHierarchy();
    if (objectLive && !c.created_) {
        c.created_ = true;
        c.OnCreate();
        objectLive = !c.destroyPending_ && !object.IsDestroying() && object.activeInHierarchy();
    }
    bool shouldLive = objectLive && c.enabled_;
    if (shouldLive && !c.live_) {
        c.live_ = true;
        c.OnEnable();
    } else if (!shouldLive && c.live_) {
        c.live_ = false;
        routines_.StopAllOf(c);
        c.OnDisable();
    }
}

namespace {
// Gives back a walk's stretch of a kept list when the walk ends, however it ends.
template <class T> struct StretchOf {
    std::vector<T>& list;
    std::size_t begin;
    ~StretchOf() { list.resize(begin); }
};
} // namespace

void Scene::SyncSubtree(GameObject& root, bool parentsFirst) {
    // Callbacks may add components or children: walk copies, and look each pointer up again.
    // The copies are this walk's stretch of the scene's kept lists (a nested walk adds its own
    // after it and gives it back), read by index since a nested walk may move the lists.
    StretchOf<Ref<Component>> components{walkComponents_, walkComponents_.size()};
    for (const auto& component : root.components_) {
        walkComponents_.emplace_back(component.get());
    }
    std::size_t componentsEnd = walkComponents_.size();
    StretchOf<Ref<GameObject>> children{walkObjects_, walkObjects_.size()};
    for (Transform* child : root.transform_.children_) {
        walkObjects_.emplace_back(&child->gameObject());
    }
    std::size_t childrenEnd = walkObjects_.size();
    auto syncOwn = [&] {
        for (std::size_t i = components.begin; i < componentsEnd; ++i) {
            if (Component* component = walkComponents_[i].Get()) {
                SyncComponent(*component);
            }
        }
    };
    if (parentsFirst) {
        syncOwn();
    }
    for (std::size_t i = children.begin; i < childrenEnd; ++i) {
        if (GameObject* object = walkObjects_[i].Get();
            object && object->transform_.parent_ == &root.transform_) {
            SyncSubtree(*object, parentsFirst);
        }
    }
    if (!parentsFirst) {
        syncOwn();
    }
}

void Scene::OnActiveMaybeChanged(GameObject& object, bool wasActiveInHierarchy) {
    bool nowActive = object.activeInHierarchy();
    if (nowActive != wasActiveInHierarchy) {
        SyncSubtree(object, nowActive);
    }
}

void Scene::ReleaseMoments(const std::vector<GameObject*>& builtRoots) {
    assert(holdDepth_ > 0);
    if (--holdDepth_ == 0) {
        StretchOf<Ref<GameObject>> roots{walkObjects_, walkObjects_.size()};
        walkObjects_.insert(walkObjects_.end(), builtRoots.begin(), builtRoots.end());
        std::size_t rootsEnd = walkObjects_.size();
        for (std::size_t i = roots.begin; i < rootsEnd; ++i) {
            if (GameObject* object = walkObjects_[i].Get()) {
                SyncSubtree(*object, true);
            }
        }
    }
}

void Scene::AbandonHeld(const std::vector<GameObject*>& builtRoots) {
    // Still held: nothing of these objects ever ran, so destroying them runs nothing either.
    for (GameObject* root : builtRoots) {
        Destroy(*root);
    }
    assert(holdDepth_ > 0);
    --holdDepth_;
}

// ---- frame ----

template <class Fn> void Scene::ForEachLive(std::vector<Component*>& list, std::uint8_t moment, Fn&& fn) {
    // Components added during the walk join the lists after it and start next frame.
    momentsLeft_ = false;
    ++walking_;
    std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = list[i];
        if (component->started_ && component->live_ && component->isActiveAndEnabled()) {
            fn(*component);
        }
    }
    if (momentsLeft_) {
        std::erase_if(list,
                      [moment](Component* component) { return (component->leftMoments_ & moment) != 0; });
        momentsLeft_ = false;
    }
    EndWalk();
}

template <class Fn> void Scene::ForEachSystem(Fn&& fn) {
    // The systems present when the walk starts, even if one is added or removed meanwhile. The
    // copy sits on the stack: a frame allocates nothing for it.
    constexpr std::size_t kOnStack = 16;
    if (systems_.size() > kOnStack) {
        for (SceneSystem* system : std::vector<SceneSystem*>(systems_)) {
            fn(*system);
        }
        return;
    }
    std::array<SceneSystem*, kOnStack> walk{};
    std::size_t count = systems_.size();
    std::copy(systems_.begin(), systems_.end(), walk.begin());
    for (std::size_t i = 0; i < count; ++i) {
        fn(*walk[i]);
    }
}

void Scene::StartPending() {
    if (unstarted_.empty()) {
        return;
    }
    // By index over the components present at the start: those added meanwhile join the lists
    // after the walk and start next frame.
    ++walking_;
    std::size_t count = unstarted_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = unstarted_[i];
        if (!component->started_ && component->live_ && component->isActiveAndEnabled()) {
            component->started_ = true;
            component->OnStart();
        }
    }
    std::erase_if(unstarted_, [](Component* component) { return component->started_; });
    EndWalk();
}

void Scene::PhysicsStep() {
    time_.inPhysicsStep = true;
    ++time_.physicsStepCount;
    ForEachLive(physicsStepList_, Component::kPhysicsStepMoment,
                [](Component& component) { component.OnPhysicsStep(); });
    routines_.ResumePhysicsWaits();
    ForEachSystem([&](SceneSystem& system) { system.OnPhysicsWorldStep(time_.fixedDeltaTime); });
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inPhysicsStep = false;
}

void Scene::RunFrame(float deltaSeconds) {
    ++time_.frameCount;
    time_.time += time_.deltaTime;
    time_.unscaledTime += time_.unscaledDeltaTime;
    time_.paused = pausePending_;
    time_.unscaledDeltaTime = deltaSeconds;
    time_.deltaTime = time_.paused ? 0.0f : deltaSeconds;
    const float gameSeconds = time_.deltaTime;

    StartPending();

    // Fixed steps keep their own clock; a small tolerance keeps 50 fps frames at one step each.
    accumulator_ += gameSeconds;
    while (accumulator_ + 1e-7 >= time_.fixedDeltaTime) {
        accumulator_ -= time_.fixedDeltaTime;
        PhysicsStep();
    }

    ForEachLive(updateList_, Component::kUpdateMoment, [](Component& component) { component.OnUpdate(); });

    routines_.ResumeFrameWaits();
    tweens_.Update(gameSeconds, deltaSeconds);
    for (std::size_t i = 0; i < delayedDestroys_.size();) {
        if (time_.time + kTimeEpsilon >= delayedDestroys_[i].dueTime) {
            if (GameObject* object = delayedDestroys_[i].object.Get()) {
                Destroy(*object);
            }
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }

    // Agents and animators stand still while game time does.
    if (!time_.paused) {
        ForEachSystem([&](SceneSystem& system) { system.OnFrameMotion(gameSeconds); });
    }

    ForEachLive(lateUpdateList_, Component::kLateUpdateMoment,
                [](Component& component) { component.OnLateUpdate(); });

    ForEachSystem([&](SceneSystem& system) { system.OnDraw(); });

    EndOfFrame();
}

void Scene::AddSystem(SceneSystem& system) {
    systems_.push_back(&system);
}

void Scene::RemoveSystem(SceneSystem& system) {
    std::erase(systems_, &system);
}

// ---- end of frame ----

void Scene::TearDownComponent(Component& c) {
    c.destroyPending_ = true;
    if (c.live_) {
        c.live_ = false;
        routines_.StopAllOf(c);
        c.OnDisable();
    }
    routines_.StopAllOf(c);
}

void Scene::TearDown(GameObject& object) {
    // Children first; each object's components get OnDisable, then OnDestroy, in order.
    for (Transform* child : std::vector<Transform*>(object.transform_.children_)) {
        TearDown(child->gameObject());
    }
    object.destroyPending_ = true;
    // By index: a callback may add a component to this object, which is torn down with it.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        TearDownComponent(*object.components_[i]);
    }
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& component = *object.components_[i];
        component.destroyPending_ = true;
        if (component.created_) {
            component.created_ = false;
            component.OnDestroy();
        }
    }
    anyRemoved_ = true;
}

void Scene::EndOfFrame() {
    ProcessDestroyQueue();
    RemoveDestroyed();
    if (pendingLoad_) {
        FlushSceneLoad();
    }
}

void Scene::ProcessDestroyQueue() {
    // Destruction may destroy more (OnDestroy of one object destroying another): repeat.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty() || QueueOrphans()) {
        // The queue's contents are taken whole and the queue goes on in the spare list, so that
        // both lists keep their room from frame to frame.
        std::vector<Ref<Component>> components = std::move(spareComponentQueue_);
        components.clear();
        components.swap(componentDestroyQueue_);
        for (const Ref<Component>& ref : components) {
            if (Component* component = ref.Get()) {
                TearDownComponent(*component);
                if (component->created_) {
                    component->created_ = false;
                    component->OnDestroy();
                }
                anyRemoved_ = true;
            }
        }
        components.clear();
        spareComponentQueue_ = std::move(components);
        std::vector<Ref<GameObject>> objects = std::move(spareDestroyQueue_);
        objects.clear();
        objects.swap(destroyQueue_);
        for (const Ref<GameObject>& ref : objects) {
            if (GameObject* object = ref.Get()) {
                TearDown(*object);
            }
        }
        objects.clear();
        spareDestroyQueue_ = std::move(objects);
    }
}

bool Scene::QueueOrphans() {
    // An object created or moved under a dying one while it was torn down was not reached by
    // that teardown; it goes with its parent all the same.
    if (!anyRemoved_) {
        return false;
    }
    for (const auto& object : objects_) {
        if (!object->destroyPending_ && object->IsDestroying()) {
            Destroy(*object);
        }
    }
    return !destroyQueue_.empty();
}

void Scene::RemoveDestroyed() {
    if (!anyRemoved_) {
        return;
    }
    anyRemoved_ = false;
    auto destroyed = [](Component* component) { return component->destroyPending_; };
    for (std::vector<Component*>* list : {&unstarted_, &physicsStepList_, &updateList_, &lateUpdateList_}) {
        std::erase_if(*list, destroyed);
    }
    // Unlink destroyed objects from the tree, then free them; a destroyed object's
    // descendants are all destroyed with it.
    for (const auto& object : objects_) {
        if (!object->destroyPending_) {
            std::erase_if(object->components_,
                          [](const auto& component) { return component->destroyPending_; });
            continue;
        }
        Transform* parent = object->transform_.parent_;
        if (parent == nullptr) {
            std::erase(roots_, &object->transform_);
        } else if (!parent->gameObject().destroyPending_) {
            std::erase(parent->children_, &object->transform_);
        }
    }
    // Freed after the list is whole again; the kept list is swapped out first in case a
    // destructor comes back here.
    std::vector<std::unique_ptr<GameObject>> doomed = std::move(doomed_);
    doomed.clear();
    std::erase_if(objects_, [&](std::unique_ptr<GameObject>& object) {
        if (object->destroyPending_) {
            doomed.push_back(std::move(object));
            return true;
        }
        return false;
    });
    doomed.clear();
    doomed_ = std::move(doomed);
}

void Scene::UnloadCurrent() {
    // Objects created while the old scene is torn down are torn down as well; destruction that
    // was already asked for goes first.
    for (int round = 0; round < 8; ++round) {
        for (Transform* root : std::vector<Transform*>(roots_)) {
            GameObject& object = root->gameObject();
            if (!object.persistent_ && !object.destroyPending_) {
                Destroy(object);
            }
        }
        if (destroyQueue_.empty() && componentDestroyQueue_.empty()) {
            break;
        }
        ProcessDestroyQueue();
        RemoveDestroyed();
    }
    // The timers of the objects that survive run on.
    std::erase_if(delayedDestroys_,
                  [](const DelayedDestroy& delayed) { return delayed.object.IsDestroyed(); });
}

void Scene::FlushSceneLoad() {
    if (!pendingLoad_) {
        return;
    }
    std::string next = std::move(*pendingLoad_);
    pendingLoad_.reset();
    UnloadCurrent();
    // A load asked for while the old scene was torn down replaces this one.
    if (pendingLoad_) {
        next = std::move(*pendingLoad_);
        pendingLoad_.reset();
    }
    ForEachSystem([&](SceneSystem& system) { system.OnSceneUnload(); });
    // The new scene's game time runs.
    pausePending_ = false;
    name_ = next;
    if (builder_) {
        builder_(*this, name_);
    }
    ++sceneLoads_;
    if (loadedHook_) {
        loadedHook_(name_);
    }
}

} // namespace engine
