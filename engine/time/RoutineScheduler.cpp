#include "engine/time/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace engine {
namespace {
// Game time is a sum of frame times; a wait of exactly N frames must not miss by rounding.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
    auto entry = std::make_unique<Entry>();
    entry->id = RoutineId{nextId_++};
    entry->owner = &owner;
    entry->handle = routine.Release();
    if (!entry->handle) {
        return {};
    }
    Entry& ref = *entry;
    entries_.push_back(std::move(entry));
    RoutineId id = ref.id;
    Resume(ref);
    Sweep();
    return id;
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& entry : entries_) {
        if (entry->id == id) {
            entry->stopRequested = true;
        }
    }
    Sweep();
}

void RoutineScheduler::StopAllOf(const Component& owner) {
    for (auto& entry : entries_) {
        if (entry->owner.Id() == owner.Id()) {
            entry->stopRequested = true;
        }
    }
    Sweep();
}

void RoutineScheduler::StopAll() {
    for (auto& entry : entries_) {
        entry->stopRequested = true;
    }
    Sweep();
}

std::size_t RoutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const auto& entry) { return !entry->stopRequested; }));
}

void RoutineScheduler::Note(Entry& entry) {
    const Routine::Wait& wait = entry.handle.promise().wait;
    entry.startFrame = time_.frameCount;
    entry.startStep = time_.physicsStepCount;
    entry.wakeTime = time_.time + wait.seconds;
}

bool RoutineScheduler::Resume(Entry& entry) {
    entry.running = true;
    ++resumeDepth_;
    entry.handle.resume();
    --resumeDepth_;
    entry.running = false;
    std::exception_ptr error = entry.handle.promise().error;
    if (entry.handle.done() || error) {
        entry.stopRequested = true;
        if (error) {
            Sweep();
            std::rethrow_exception(error);
        }
        return false;
    }
    Note(entry);
    return !entry.stopRequested;
}

bool RoutineScheduler::Ready(const Entry& entry, bool physics) const {
    if (entry.stopRequested || entry.running) {
        return false;
    }
    // An owner marked for destruction gets no more moments, and its routines no more steps,
    // until the end of the frame stops them.
    const Component* owner = entry.owner.Get();
    if (owner == nullptr || !owner->isActiveAndEnabled()) {
        return false;
    }
    const Routine::Wait& wait = entry.handle.promise().wait;
    if (physics) {
        return wait.kind == Routine::Wait::Kind::PhysicsStep && time_.physicsStepCount > entry.startStep;
    }
    if (time_.frameCount <= entry.startFrame) {
        return false;
    }
    switch (wait.kind) {
    case Routine::Wait::Kind::Seconds:
        return time_.time + kTimeEpsilon >= entry.wakeTime;
    case Routine::Wait::Kind::Frame:
    case Routine::Wait::Kind::None:
        return true;
    case Routine::Wait::Kind::Until:
        return !wait.until || wait.until();
    case Routine::Wait::Kind::PhysicsStep:
        return false;
    }
    return false;
}

void RoutineScheduler::ResumeFrameWaits() {
    // Routines started while resuming wait for a later frame: walk only the ones there now.
    std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        if (Ready(entry, false)) {
            Resume(entry);
        }
    }
    Sweep();
}

void RoutineScheduler::ResumePhysicsWaits() {
    std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        if (Ready(entry, true)) {
            Resume(entry);
        }
    }
    Sweep();
}

void RoutineScheduler::Sweep() {
    // A routine cannot be destroyed while one of its callers is still inside a resume.
    if (resumeDepth_ > 0) {
        return;
    }
    std::vector<Routine::Handle> finished;
    std::erase_if(entries_, [&](const std::unique_ptr<Entry>& entry) {
        if (entry->stopRequested && !entry->running) {
            finished.push_back(entry->handle);
            return true;
        }
        return false;
    });
    // Destroying a frame runs its locals' destructors, which may start or stop routines.
    for (Routine::Handle handle : finished) {
        handle.destroy();
    }
}

} // namespace engine
