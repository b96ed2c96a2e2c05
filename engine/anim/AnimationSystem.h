#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneSystem.h"

namespace engine {

class Animator;

// Advances every live Animator once per frame, after the navigation agents have moved. The
// program adds it to the scene; animators join it when enabled and leave when disabled.
class AnimationSystem final : public SceneSystem {
public:
    void Add(Animator& animator);
    void Remove(Animator& animator);

    void OnFrameMotion(float frameSeconds) override;
    void OnSceneUnload() override { animators_.clear(); }

private:
    std::vector<Ref<Animator>> animators_;
};

} // namespace engine
