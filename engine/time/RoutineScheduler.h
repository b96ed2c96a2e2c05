#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"

namespace engine {

class Component;

// Runs the timed steps of one scene. Each routine belongs to a component; the scene stops a
// component's routines when the component is disabled or destroyed, and a routine whose owner
// has been marked for destruction is not resumed in the rest of that frame. The frame loop resumes
// routines that wait for a physics step inside each physics step, and the others once per
// frame after the per-frame updates, in the order they were started.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait; keeps it if it waits. An exception thrown inside
    // the routine stops it and is thrown again here, or from the resume that raised it.
    RoutineId Start(Component& owner, Routine routine);
    void Stop(RoutineId id);
    void StopAllOf(const Component& owner);
    void StopAll();

    // Resumes the routines whose wait for seconds, a frame or a condition is over.
    void ResumeFrameWaits();
    // Resumes the routines that wait for a physics step.
    void ResumePhysicsWaits();

    std::size_t RunningCount() const;

private:
    struct Entry {
        RoutineId id;
        Ref<Component> owner;
        Routine::Handle handle;
        double wakeTime = 0.0;
        std::uint64_t startFrame = 0;
        std::uint64_t startStep = 0;
        bool running = false;
        bool stopRequested = false;
    };

    // Resumes one entry and records its next wait; false when it finished or was stopped.
    bool Resume(Entry& entry);
    void Note(Entry& entry);
    bool Ready(const Entry& entry, bool physics) const;
    void Sweep();

    const Time& time_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    int resumeDepth_ = 0;
};

} // namespace engine
