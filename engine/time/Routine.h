#pragma once

#include "engine/time/Coroutine.h"
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// A timed step: a sequence that waits for seconds, for the next frame or for the next physics
// step, and goes on where it stopped. Written as a C++20 coroutine returning Routine and started
// by its owning component with Component::StartRoutine, which runs it at once up to its first
// wait. It belongs to that component: disabling or destroying the component stops it, and its
// locals are destroyed with it.
//
//     engine::Routine Bump() {
//         co_await engine::WaitForSeconds(0.5f);
//         ...
//         co_await engine::NextFrame();
//     }
//     StartRoutine(Bump());
//
// A member-function coroutine uses `this`; it is safe because it stops with its component.
// Lambdas that are coroutines must not capture: their captures die before the routine resumes.
class Routine {
public:
    // What a suspended routine waits for.
    struct Wait {
        enum class Kind { None, Seconds, Frame, PhysicsStep, Until };
        Kind kind = Kind::None;
        double seconds = 0.0;
        std::function<bool()> until;
    };

    struct promise_type {
        Wait wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

namespace detail {
struct RoutineAwaiter {
    Routine::Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) { handle.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
} // namespace detail

// Resumes on the first frame whose start is at least `seconds` of game time after the wait
// began, and never in the frame the wait began. [Limit: >= 0]
inline detail::RoutineAwaiter WaitForSeconds(double seconds) {
    return {{Routine::Wait::Kind::Seconds, seconds, {}}};
}
// Resumes in the next frame, after the per-frame updates.
inline detail::RoutineAwaiter NextFrame() {
    return {{Routine::Wait::Kind::Frame, 0.0, {}}};
}
// Resumes at the next physics step, after the components' physics-step moment and before the
// physics world steps.
inline detail::RoutineAwaiter NextPhysicsStep() {
    return {{Routine::Wait::Kind::PhysicsStep, 0.0, {}}};
}
// Resumes in the first later frame in which `condition` is true, checked once per frame.
inline detail::RoutineAwaiter WaitUntil(std::function<bool()> condition) {
    return {{Routine::Wait::Kind::Until, 0.0, std::move(condition)}};
}

// Identifies a started routine, to stop it early.
struct RoutineId {
    std::uint64_t value = 0;
    friend bool operator==(RoutineId, RoutineId) = default;
};

} // namespace engine
