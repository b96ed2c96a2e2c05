/*
 * Animates transforms and floats over time. A starter fills a State, and Start appends it under a
 * rising id; a handle holds that id and looks the state up on each call. Update runs down the
 * delay, lets Capture fix the start value, counts loops and has Apply write the result, after
 * which Finish marks the state dead and calls the callback. Dead states stay in the list until
 * Sweep, which does nothing while updateDepth_ shows a walk in progress, because setters and
 * callbacks may start or kill tweens in the middle of one.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

// Held by pointer, so a reference to a state stays good when the list reallocates as a callback
// starts another tween.
struct TweenHandle::State {
    enum class Kind { Position, LocalPosition, Rotation, LocalRotation, Scale, Float };

    std::uint64_t id = 0;
    Kind kind = Kind::Position;
    Ref<GameObject> target;

    // Vector tweens (positions, scale, Euler angles of rotations).
    glm::vec3 endVec{0.0f};
    // Start and change mean nothing until captured is set; from then on Apply works from them and
    // not from endVec.
    glm::vec3 startVec{0.0f};
    glm::vec3 changeVec{0.0f};
    glm::quat startRot{1, 0, 0, 0};
    glm::quat endRot{1, 0, 0, 0};
    // Float tweens.
    float endFloat = 0.0f;
    // Given by the caller of FloatTo, so unlike startVec it is known before the first step.
    float startFloat = 0.0f;
    float changeFloat = 0.0f;
    std::function<void(float)> setter;

    float duration = 0.0f;
    float delay = 0.0f;
    // Both clocks are doubles because they add up many small frame steps, where float rounding
    // would build up.
    double delayElapsed = 0.0;
    double elapsed = 0.0;
    Ease ease = Ease::OutQuad;
    bool relative = false;
    // Set once start and change are fixed, by Capture or by From; Update then leaves them alone.
    bool captured = false;
    bool unscaled = false;
    int loops = 1;
    int completedLoops = 0;
    LoopType loopType = LoopType::Restart;
    RotateMode rotateMode = RotateMode::Fast;
    std::function<void()> onComplete;
    // A dead state is invisible to handles and skipped by walks, but stays in the list until the
    // next Sweep.
    bool dead = false;
};

namespace {
using State = TweenHandle::State;
// Slack in seconds for comparing summed frame steps with a delay or duration: a sum that rounding
// leaves a hair short still counts as reached, instead of costing one more frame.
constexpr double kTimeEpsilon = 1e-6;

// Rotations are read as Euler angles here; ReadRot gives the same rotation as a quaternion.
// Callers deal with Float before they get here, so the zero vector is just a fallback.
glm::vec3 ReadVec(const State& s, const GameObject& object) {
    const Transform& t = object.transform();
    switch (s.kind) {
    case State::Kind::Position:
        return t.position();
    case State::Kind::LocalPosition:
        return t.localPosition();
    case State::Kind::Scale:
        return t.localScale();
    case State::Kind::Rotation:
        return t.eulerAngles();
    case State::Kind::LocalRotation:
        return t.localEulerAngles();
    case State::Kind::Float:
        break;
    }
    return glm::vec3(0.0f);
}

glm::quat ReadRot(const State& s, const GameObject& object) {
    return s.kind == State::Kind::Rotation ? object.transform().rotation()
                                           : object.transform().localRotation();
}

bool IsRotation(const State& s) {
    return s.kind == State::Kind::Rotation || s.kind == State::Kind::LocalRotation;
}

// A target marked for destruction counts as gone at once, not only when it is removed at the
// end of the frame: nothing of its tweens, callbacks above all, runs for it any more.
bool TargetGone(const State& s) {
    const GameObject* object = s.target.Get();
    return object == nullptr || object->IsDestroying();
}
} // namespace

// ---- handle ----

TweenHandle::State* TweenHandle::Find() const {
    if (!system_) {
        return nullptr;
    }
    const auto& tweens = system_->tweens_;
    // Needs tweens_ sorted by id, which Start and Sweep both preserve. An id that has been swept
    // out lands on a later tween or the end, hence the comparison of ids below.
    auto it = std::lower_bound(tweens.begin(), tweens.end(), id_,
                               [](const std::unique_ptr<State>& s, std::uint64_t id) { return s->id < id; });
    return it == tweens.end() || (*it)->id != id_ || (*it)->dead ? nullptr : it->get();
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (State* s = Find()) {
        s->ease = ease;
    }
    return *this;
}

TweenHandle& TweenHandle::SetUnscaled(bool unscaled) {
    if (State* s = Find()) {
        s->unscaled = unscaled;
    }
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (State* s = Find()) {
        s->delay = std::max(0.0f, seconds);
    }
    return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
    if (State* s = Find()) {
        s->relative = relative;
    }
    return *this;
}

TweenHandle& TweenHandle::From() {
    State* s = Find();
    if (!s || s->captured) {
        return *this;
    }
    // The current value becomes the end; the given value (plus the current one when relative)
    // becomes the start, applied at once.
    if (s->kind == State::Kind::Float) {
        // FloatTo(owner, 2, 5) turned round has current 2 and from 5, so change is -3 and the end
        // 2. If relative was set beforehand, from is 2 + 5 = 7 and change is -5.
        float current = s->startFloat;
        float from = s->relative ? current + s->endFloat : s->endFloat;
        s->startFloat = from;
        s->changeFloat = current - from;
        s->endFloat = current;
        s->relative = false;
        s->captured = true;
        s->setter(from);
        return *this;
    }
    GameObject* object = s->target.Get();
    if (!object) {
        return *this;
    }
    glm::vec3 current = ReadVec(*s, *object);
    glm::vec3 from = s->relative ? current + s->endVec : s->endVec;
    s->startVec = from;
    s->changeVec = current - from;
    s->endVec = current;
    if (IsRotation(*s)) {
        s->endRot = ReadRot(*s, *object);
        s->startRot = EulerToQuat(from);
    }
    // The offset is already worked into the start value, so Apply must take the absolute path for
    // rotations from now on.
    s->relative = false;
    // Keeps Update from capturing again, which would read the start value just applied as if it
    // were the original one.
    s->captured = true;
    system_->Apply(*s, 0.0f, 0);
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (State* s = Find()) {
        // 0 becomes 1 and any negative count becomes -1, the one value the other methods test for
        // as endless.
        s->loops = loops < 0 ? -1 : std::max(1, loops);
        s->loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::SetRotateMode(RotateMode mode) {
    if (State* s = Find()) {
        s->rotateMode = mode;
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (State* s = Find()) {
        s->onComplete = std::move(callback);
    }
    return *this;
}

void TweenHandle::Kill(bool complete) {
    State* s = Find();
    if (!s) {
        return;
    }
    // An endless tween has no last loop to jump to, so it stops where it is even when completion
    // is asked for.
    if (complete && s->loops != -1) {
        // A tween still in its delay, or not yet stepped, has no start or change for Apply to use.
        if (!s->captured) {
            system_->Capture(*s);
        }
        // Loops count from 0, so this is the end of the last one. A Yoyo of 2 loops ends on loop
        // 1, which runs backwards, and so lands on the start value; an Incremental of 3 loops
        // lands 3 changes on.
        system_->Apply(*s, 1.0f, s->loops - 1);
        system_->Finish(*s, true);
    } else {
        system_->Finish(*s, false);
    }
    system_->Sweep();
}

bool TweenHandle::IsActive() const {
    return Find() != nullptr;
}

// ---- system ----

TweenSystem::TweenSystem(const Time& time) : time_(time) {}
// Defined here because destroying the unique_ptrs needs the complete State, which the header just
// declares.
TweenSystem::~TweenSystem() = default;

TweenHandle TweenSystem::Start(std::unique_ptr<State> state) {
    // Ids are not reused even though states are, so an old handle cannot reach the new tween in a
    // recycled state. Appending rising ids also keeps the list sorted for Find.
    state->id = nextId_++;
    std::uint64_t id = state->id;
    tweens_.push_back(std::move(state));
    return TweenHandle(this, id);
}

std::unique_ptr<TweenSystem::State> TweenSystem::NewState() {
    if (spare_.empty()) {
        return std::make_unique<State>();
    }
    std::unique_ptr<State> state = std::move(spare_.back());
    spare_.pop_back();
    *state = State{};
    return state;
}

namespace {
// Fills the fields that the transform tweens share; a negative duration becomes 0, which finishes
// in the first step after the delay.
std::unique_ptr<State> VecState(std::unique_ptr<State> state, State::Kind kind, GameObject& target,
                                const glm::vec3& end, float duration) {
    state->kind = kind;
    state->target = &target;
    state->endVec = end;
    state->duration = std::max(0.0f, duration);
    return state;
}
} // namespace

TweenHandle TweenSystem::MoveTo(GameObject& target, const glm::vec3& worldEnd, float duration) {
    return Start(VecState(NewState(), State::Kind::Position, target, worldEnd, duration));
}
TweenHandle TweenSystem::LocalMoveTo(GameObject& target, const glm::vec3& localEnd, float duration) {
    return Start(VecState(NewState(), State::Kind::LocalPosition, target, localEnd, duration));
}
TweenHandle TweenSystem::RotateTo(GameObject& target, const glm::vec3& eulerEnd, float duration) {
    return Start(VecState(NewState(), State::Kind::Rotation, target, eulerEnd, duration));
}
TweenHandle TweenSystem::LocalRotateTo(GameObject& target, const glm::vec3& eulerEnd, float duration) {
    return Start(VecState(NewState(), State::Kind::LocalRotation, target, eulerEnd, duration));
}
TweenHandle TweenSystem::ScaleTo(GameObject& target, const glm::vec3& localScaleEnd, float duration) {
    return Start(VecState(NewState(), State::Kind::Scale, target, localScaleEnd, duration));
}

TweenHandle TweenSystem::FloatTo(GameObject& owner, float from, float to, float duration,
                                 std::function<void(float)> setter) {
    std::unique_ptr<State> state = NewState();
    state->kind = State::Kind::Float;
    state->target = &owner;
    state->startFloat = from;
    state->endFloat = to;
    state->duration = std::max(0.0f, duration);
    // Apply and From call the setter unchecked, and calling an empty std::function throws, so a
    // missing one becomes a function that does nothing.
    state->setter = setter ? std::move(setter) : [](float) {};
    return Start(std::move(state));
}

// Runs at the first step after the delay, not at the start call, so the tween sets out from
// wherever the target is by then. With a start of 3 and an end of 2, change is -1, or 2 when
// relative, which ends at 5.
void TweenSystem::Capture(State& s) {
    s.captured = true;
    if (s.kind == State::Kind::Float) {
        s.changeFloat = s.relative ? s.endFloat : s.endFloat - s.startFloat;
        return;
    }
    GameObject* object = s.target.Get();
    if (!object) {
        return;
    }
    s.startVec = ReadVec(s, *object);
    s.changeVec = s.relative ? s.endVec : s.endVec - s.startVec;
    if (IsRotation(s)) {
        s.startRot = ReadRot(s, *object);
        s.endRot = s.relative ? s.startRot * EulerToQuat(s.endVec) : EulerToQuat(s.endVec);
        if (s.relative) {
            s.changeVec = s.endVec;
        }
    }
}

// Takes linear progress within one loop plus that loop's index from 0, and does the easing itself.
void TweenSystem::Apply(State& s, float rawT, int loop) {
    // Odd loops mirror progress before easing, so the way back retraces the same curve: rawT 0.25
    // in loop 1 is evaluated at 0.75.
    bool backwards = s.loopType == LoopType::Yoyo && (loop % 2) == 1;
    float t = backwards ? 1.0f - rawT : rawT;
    float eased = Evaluate(s.ease, t);
    // Incremental adds one whole change per loop already done: loop 2 at eased 0.5 gives 2.5
    // changes from the start.
    float steps = s.loopType == LoopType::Incremental ? static_cast<float>(loop) + eased : eased;

    if (s.kind == State::Kind::Float) {
        s.setter(s.startFloat + s.changeFloat * steps);
        return;
    }
    GameObject* object = s.target.Get();
    if (!object) {
        return;
    }
    Transform& transform = object->transform();
    if (IsRotation(s)) {
        glm::quat rotation;
        // Slerp knows just the two end rotations: a 360 degree change would not move, and whole
        // loops could not add up. Beyond360 and Incremental therefore go through the Euler angles
        // below.
        if (s.rotateMode == RotateMode::Fast && s.loopType != LoopType::Incremental) {
            rotation = glm::slerp(s.startRot, s.endRot, eased);
        } else if (s.relative) {
            // A relative turn is made about the axes of the start rotation.
            rotation = s.startRot * EulerToQuat(s.changeVec * steps);
        } else {
            // Through the Euler angles between start and end: composing the change onto the
            // start rotation would miss the end whenever the start has more than a yaw.
            rotation = EulerToQuat(s.startVec + s.changeVec * steps);
        }
        if (s.kind == State::Kind::Rotation) {
            transform.SetRotation(rotation);
        } else {
            transform.SetLocalRotation(rotation);
        }
        return;
    }
    glm::vec3 value = s.startVec + s.changeVec * steps;
    switch (s.kind) {
    case State::Kind::Position:
        transform.SetPosition(value);
        break;
    case State::Kind::LocalPosition:
        transform.SetLocalPosition(value);
        break;
    case State::Kind::Scale:
        transform.SetLocalScale(value);
        break;
    default:
        break;
    }
}

void TweenSystem::Finish(State& s, bool callCallback) {
    // A setter called by Apply may have killed this tween already; it must not then complete as
    // well.
    if (s.dead) {
        return;
    }
    // Set before the callback, so that a Kill or IsActive from inside it finds the tween ended and
    // cannot finish it twice.
    s.dead = true;
    if (callCallback && s.onComplete && !TargetGone(s)) {
        // Moved to a local because the callback may cause a Sweep and then start a tween that
        // resets this very state, which would destroy the function while it runs.
        std::function<void()> callback = std::move(s.onComplete);
        callback();
    }
}

void TweenSystem::KillTweensOf(const GameObject& target, bool complete) {
    // Each kill would sweep the list being walked; and a tween that a completion callback starts
    // here is not one of those asked for (else a callback that starts the next tween of the
    // target would never let this end).
    ++updateDepth_;
    std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        State& s = *tweens_[i];
        if (!s.dead && s.target.Id() == target.Id()) {
            TweenHandle(this, s.id).Kill(complete);
        }
    }
    // Lowered before the Sweep, which would otherwise return at once. When called from a callback
    // inside Update, the depth is still above 0 and Update sweeps later.
    --updateDepth_;
    Sweep();
}

void TweenSystem::KillAll() {
    for (auto& s : tweens_) {
        // Marks directly instead of going through Finish, so no completion callback runs.
        s->dead = true;
    }
    Sweep();
}

std::size_t TweenSystem::ActiveCount() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return !s->dead; }));
}

void TweenSystem::Update(float gameSeconds, float frameSeconds) {
    ++updateDepth_;
    // Tweens started by callbacks during this walk take their first step next frame.
    std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        State& s = *tweens_[i];
        if (s.dead) {
            continue;
        }
        // Ends the tween before anything is applied and without Finish, hence without its
        // callback.
        if (TargetGone(s)) {
            s.dead = true;
            continue;
        }
        double step = s.unscaled ? frameSeconds : gameSeconds;
        // Once the delay is used up this block is skipped and the whole step goes to the tween.
        if (s.delayElapsed + kTimeEpsilon < s.delay) {
            s.delayElapsed += step;
            if (s.delayElapsed + kTimeEpsilon < s.delay) {
                continue;
            }
            // Time left over from the delay moves the tween in the same frame: a delay of 0.5 with
            // steps of 0.2 is passed at 0.6, leaving 0.1. The max covers a delay reached through
            // the epsilon, where the difference is slightly negative.
            step = std::max(0.0, s.delayElapsed - s.delay);
        }
        if (!s.captured) {
            Capture(s);
        }
        s.elapsed += step;
        // Handled apart because the loop below could not use up elapsed time with a duration of 0,
        // and the progress would divide by it.
        if (s.duration <= 0.0f) {
            Apply(s, 1.0f, 0);
            Finish(s, true);
            continue;
        }
        bool finished = false;
        // One long frame may span several loops: with duration 0.5 and elapsed 1.2, an endless
        // tween counts 2 loops, keeps 0.2 and is applied at 0.4 of loop 2.
        while (s.elapsed + kTimeEpsilon >= s.duration) {
            ++s.completedLoops;
            if (s.loops != -1 && s.completedLoops >= s.loops) {
                // The count already includes the loop that just ended, so its index is one less;
                // Yoyo takes its direction from that.
                Apply(s, 1.0f, s.completedLoops - 1);
                Finish(s, true);
                finished = true;
                break;
            }
            s.elapsed = std::max(0.0, s.elapsed - s.duration);
        }
        if (!finished && !s.dead) {
            Apply(s, static_cast<float>(s.elapsed / s.duration), s.completedLoops);
        }
    }
    --updateDepth_;
    Sweep();
}

void TweenSystem::Sweep() {
    // Update and KillTweensOf walk by index up to a count taken beforehand; removing entries under
    // them would skip tweens or run past the end. The outermost walk sweeps when it is done.
    if (updateDepth_ > 0) {
        return;
    }
    // The live ones move up in their order; the states of the dead ones are kept for reuse.
    std::size_t kept = 0;
    for (std::unique_ptr<State>& s : tweens_) {
        if (s->dead) {
            spare_.push_back(std::move(s));
        } else {
            // With nothing dead before it, a pointer is moved onto itself, which unique_ptr's move
            // assignment leaves intact.
            tweens_[kept++] = std::move(s);
        }
    }
    // Cuts off the tail, which holds just moved-from pointers.
    tweens_.resize(kept);
}

} // namespace engine
