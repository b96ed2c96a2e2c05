#pragma once

namespace engine {

// A part of the engine that takes its turn in every frame of a scene (physics, navigation,
// animators, drawing). Systems are added to the Scene by the program; components reach them
// through the scene. The hooks run in this order within a frame:
//   OnPhysicsWorldStep   once per fixed step, after OnPhysicsStep of the components and the
//                        timed steps that wait for a physics step; fires trigger moments
//   OnFrameMotion        after OnUpdate, timed steps and tweens: agents move, animators advance
//   OnDraw               after OnLateUpdate
//   OnSceneUnload        after the old scene's objects are destroyed and before the new
//                        scene is built
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void OnPhysicsWorldStep(float /*stepSeconds*/) {}
    virtual void OnFrameMotion(float /*frameSeconds*/) {}
    virtual void OnDraw() {}
    virtual void OnSceneUnload() {}
};

} // namespace engine
