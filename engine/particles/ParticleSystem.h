#pragma once

#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"
#include "engine/random/Random.h"
#include "engine/time/Time.h"

namespace engine {

// One live particle. Positions and velocities are in the simulation space of its system.
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    // Seconds left and seconds it was born with. [Limit: remaining <= start]
    float remainingLifetime = 0.0f;
    float startLifetime = 1.0f;
    // World units across.
    float size = 0.2f;
    glm::vec4 color{1.0f};
};

// Whether particles live in the space of the system's object (they move with it) or in the
// world (they stay where they were emitted).
enum class SimulationSpace { Local, World };

// How a world system's particles are drawn: quads facing the camera, or small lit cubes that
// tumble as they fly (blood, splinters).
enum class ParticleRenderMode { Quad, Cube };

// A particle system simulated on the CPU: bursts and a steady emission from a sphere, a
// lifetime, a gravity pull, in local or world space. It steps in its own update; code that
// steers particles (coin flights) reads the live ones into a buffer with GetParticles, changes
// them and writes them back with SetParticles, after the update. The renderer draws each live
// particle of a world system as a small quad facing the camera, and each of a system on a UI
// element as its sprite; headless runs simulate without drawing.
class ParticleSystem : public Component {
public:
    // Most particles alive at once. [Limit: >= 0]
    std::int32_t maxParticles = 30;
    // Particles emitted at once when it starts playing. [Limit: >= 0]
    std::int32_t burstCount = 0;
    // Particles emitted per second while playing. [Limit: >= 0]
    float emissionRate = 0.0f;
    // Seconds it emits for; with looping it starts over after that. [Limit: > 0]
    float duration = 1.0f;
    bool looping = false;
    bool playOnAwake = true;
    // Seconds a particle lives. [Limit: > 0]
    float startLifetime = 1.0f;
    // World units per second, outward from the emission sphere's centre.
    float startSpeed = 2.0f;
    float startSize = 0.2f;
    glm::vec4 startColor{1.0f};
    // Radius of the emission sphere, world units. [Limit: >= 0]
    float shapeRadius = 0.2f;
    // Multiplies the world's gravity (0, -9.81, 0).
    float gravityModifier = 0.0f;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    // Resource path of the sprite a UI system's particles show; empty: a plain square. World
    // systems draw plain quads or cubes.
    std::string sprite;
    ParticleRenderMode renderMode = ParticleRenderMode::Quad;
    // Drawn fading out and shrinking a little over each particle's life (the simulation's own
    // colour and size stay as they are).
    bool fadeOut = false;

    static void Describe(FieldTable& table);

    void Play();
    void Stop();
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    // Copies the live particles into the buffer's first slots and returns how many there are
    // (never more than the buffer holds).
    int GetParticles(std::span<Particle> buffer) const;
    // The first `count` slots of the buffer become the live particles; particles of slots
    // whose lifetime is over are dropped. [Limit: count <= maxParticles]
    void SetParticles(std::span<const Particle> buffer, int count);
    void SetParticles(std::span<const Particle> buffer) {
        SetParticles(buffer, static_cast<int>(buffer.size()));
    }

    // The live particles, for drawing.
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances the simulation; the system's own update calls it with the frame time.
    void Simulate(float seconds);

protected:
    void OnEnable() override;
    void OnUpdate() override { Simulate(time().deltaTime); }

private:
    // Each system draws its emission directions from a generator of its own, so that how many
    // effects play never changes the game's shared random sequence (a blood burst must not move
    // a gunman's aim). Seeded from a count of the systems made, so runs repeat.
    static std::uint32_t NextSeed();
    Random random_{NextSeed()};
    std::vector<Particle> particles_;
    bool playing_ = false;
    float elapsed_ = 0.0f;
    float emitDebt_ = 0.0f;
};

} // namespace engine
