/*
 * Binds engine component types to the names the registry knows them by, directly for cameras,
 * text, meshes, animators and particles, and through one helper call each for physics and
 * navigation. AudioSource is not among the names listed here; RegisterAudioComponents is declared
 * separately for it.
 */
#include "engine/EngineComponents.h"

#include "engine/anim/Animator.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/nav/NavigationComponents.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera");
    registry.Register<CameraShake>("CameraShake");
    registry.Register<TextMesh>("TextMesh");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<Animator>("Animator");
    registry.Register<ParticleSystem>("ParticleSystem");
    RegisterPhysicsComponents(registry);
    RegisterNavigationComponents(registry);
}

} // namespace engine
