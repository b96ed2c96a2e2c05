#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Component::~Component() {
#ifndef NDEBUG
    // The handle that reaches for it later names the type; its object is still whole here.
    if (gameObject_ != nullptr) {
        RememberName("a component of '" + gameObject_->name() + "'");
    }
#endif
}

Transform& Component::transform() const {
    return gameObject_->transform();
}
Scene& Component::scene() const {
    return gameObject_->scene();
}
const Time& Component::time() const {
    return gameObject_->scene().time();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    scene().SyncComponent(*this);
}

void Component::LeaveMoment(std::uint8_t moment) {
    leftMoments_ |= moment;
    scene().momentsLeft_ = true;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyPending_ && !gameObject_->IsDestroying() && gameObject_->activeInHierarchy();
}

RoutineId Component::StartRoutine(Routine routine) {
    // A component that is not live cannot own a running routine; the routine is dropped.
    if (!isActiveAndEnabled()) {
        return {};
    }
    return scene().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    scene().routines().Stop(id);
}
void Component::StopAllRoutines() {
    scene().routines().StopAllOf(*this);
}

} // namespace engine
