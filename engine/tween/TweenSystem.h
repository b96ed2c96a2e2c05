#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"
#include "engine/time/Time.h"
#include "engine/tween/Ease.h"

namespace engine {

class GameObject;
class TweenSystem;

// How a looping tween starts its next loop.
enum class LoopType {
    Restart,     // back to the start value
    Yoyo,        // backwards, then forwards again
    Incremental, // on from where the last loop ended, by the same change
};

// How a rotation tween turns: the shortest way to the end rotation, or through every Euler
// angle between start and end (so 360 degrees is a full turn, not none).
enum class RotateMode { Fast, Beyond360 };

// A weak handle to a running tween, returned by the TweenSystem's starters. Its setters shape
// the tween before its first step (call them in the same frame):
//
//     scene.tweens().LocalMoveTo(obj, {0, 2, 0}, 0.5f).SetEase(Ease::OutBack).OnComplete([] {...});
//
// A handle to a finished or killed tween does nothing.
class TweenHandle {
public:
    TweenHandle() = default;

    TweenHandle& SetEase(Ease ease);
    // Seconds of game time before the tween starts moving. [Limit: >= 0]
    TweenHandle& SetDelay(float seconds);
    // The end value is a change added to the start value.
    TweenHandle& SetRelative(bool relative = true);
    // The tween runs from the given value (at once) to the current one instead.
    TweenHandle& From();
    // loops: total number of loops, -1 for endless. [Limit: -1 or >= 1]
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenHandle& SetRotateMode(RotateMode mode);
    TweenHandle& OnComplete(std::function<void()> callback);
    // The tween runs on the frames' own time, through a pause of game time (the interface's
    // animations); delay and duration are then seconds of frames.
    TweenHandle& SetUnscaled(bool unscaled = true);

    // Stops the tween where it is; with complete, it first jumps to its end value and calls its
    // completion callback (an endless tween just stops).
    void Kill(bool complete = false);
    bool IsActive() const;

    // The tween's data; defined and used inside the tween system only.
    struct State;

private:
    friend class TweenSystem;
    TweenHandle(TweenSystem* system, std::uint64_t id) : system_(system), id_(id) {}
    State* Find() const;

    TweenSystem* system_ = nullptr;
    std::uint64_t id_ = 0;
};

// Every tween of a scene, advanced once per frame after the timed steps. A tween of a
// transform ends silently (no callback) when its object is destroyed, from the moment it is
// marked; a float tween belongs to the object of the component that started it and ends
// silently with it. So no completion callback ever runs for a destroyed object. The default
// ease is Ease::OutQuad.
class TweenSystem {
public:
    explicit TweenSystem(const Time& time);
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // Durations are seconds of game time. [Limit: >= 0; 0 reaches the end in the first step]
    TweenHandle MoveTo(GameObject& target, const glm::vec3& worldEnd, float duration);
    TweenHandle LocalMoveTo(GameObject& target, const glm::vec3& localEnd, float duration);
    // Euler angles in degrees, world rotation.
    TweenHandle RotateTo(GameObject& target, const glm::vec3& eulerEnd, float duration);
    TweenHandle LocalRotateTo(GameObject& target, const glm::vec3& eulerEnd, float duration);
    TweenHandle ScaleTo(GameObject& target, const glm::vec3& localScaleEnd, float duration);
    // A float from `from` to `to`, handed to `setter` every step; owned by `owner`.
    TweenHandle FloatTo(GameObject& owner, float from, float to, float duration,
                        std::function<void(float)> setter);

    // Kills every tween whose target (or owner) is `target`; tweens that their completion
    // callbacks start meanwhile run on.
    void KillTweensOf(const GameObject& target, bool complete = false);
    void KillAll();
    std::size_t ActiveCount() const;

    // Advances every tween by the frame's seconds (the frame loop calls this): the tweens on game
    // time by gameSeconds, the unscaled ones by frameSeconds.
    void Update(float gameSeconds, float frameSeconds);
    void Update(float deltaSeconds) { Update(deltaSeconds, deltaSeconds); }

private:
    friend class TweenHandle;
    using State = TweenHandle::State;

    TweenHandle Start(std::unique_ptr<State> state);
    // A fresh state: one that an ended tween left, else a new one.
    std::unique_ptr<State> NewState();
    void Apply(State& state, float eased, int loop);
    void Capture(State& state);
    void Finish(State& state, bool callCallback);
    void Sweep();

    const Time& time_;
    // In the order they were started, which is the order of their ids: a handle finds its tween
    // by a binary search.
    std::vector<std::unique_ptr<State>> tweens_;
    // The states of ended tweens, kept for the next ones.
    std::vector<std::unique_ptr<State>> spare_;
    std::uint64_t nextId_ = 1;
    int updateDepth_ = 0;
};

} // namespace engine
