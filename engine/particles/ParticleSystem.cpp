/*
 * Runs a set of particles on the CPU. Play resets the clock and fires the burst; each Simulate
 * first ages and moves what is alive, then emits, so a new particle is first moved by the
 * following call. Bursts and steady emission both go through Emit, which holds them to
 * maxParticles. Stop ends only the emission: live particles fly on until their lifetime runs out
 * or Clear drops them.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/random/Random.h"

namespace engine {

void ParticleSystem::Describe(FieldTable& table) {
    table.Int("maxParticles", &ParticleSystem::maxParticles).Optional();
    table.Int("burstCount", &ParticleSystem::burstCount).Optional();
    table.Float("emissionRate", &ParticleSystem::emissionRate).Optional();
    table.Float("duration", &ParticleSystem::duration).Optional();
    table.Bool("looping", &ParticleSystem::looping).Optional();
    table.Bool("playOnAwake", &ParticleSystem::playOnAwake).Optional();
    table.Float("startLifetime", &ParticleSystem::startLifetime).Optional();
    table.Float("startSpeed", &ParticleSystem::startSpeed).Optional();
    table.Float("startSize", &ParticleSystem::startSize).Optional();
    table.Color("startColor", &ParticleSystem::startColor).Optional();
    table.Float("shapeRadius", &ParticleSystem::shapeRadius).Optional();
    table.Float("gravityModifier", &ParticleSystem::gravityModifier).Optional();
    table
        .Enum("simulationSpace", &ParticleSystem::simulationSpace,
              {{"Local", SimulationSpace::Local}, {"World", SimulationSpace::World}})
        .Optional();
    table.String("sprite", &ParticleSystem::sprite).Optional();
    table
        .Enum("renderMode", &ParticleSystem::renderMode,
              {{"Quad", ParticleRenderMode::Quad}, {"Cube", ParticleRenderMode::Cube}})
        .Optional();
    table.Bool("fadeOut", &ParticleSystem::fadeOut).Optional();
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) {
        Play();
    }
}

void ParticleSystem::Play() {
    // Reserves the full count up front, so that Emit does not reallocate while maxParticles stays
    // the same. A negative limit counts as 0; cast directly to size_t it would become a huge
    // request.
    if (particles_.capacity() < static_cast<std::size_t>(std::max(maxParticles, 0))) {
        particles_.reserve(static_cast<std::size_t>(std::max(maxParticles, 0)));
    }
    // Playing again restarts the clock and the burst but keeps the particles already alive, which
    // still count against maxParticles.
    playing_ = true;
    elapsed_ = 0.0f;
    emitDebt_ = 0.0f;
    Emit(burstCount);
}

void ParticleSystem::Stop() {
    playing_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

std::uint32_t ParticleSystem::NextSeed() {
    static std::uint32_t made = 0;
    // The multiplier is odd, so different counts give different 32-bit seeds, and neighbours land
    // far apart: 1 gives 2654435761, 2 wraps to 1013904226.
    return ++made * 2654435761u;
}

void ParticleSystem::Emit(int count) {
    glm::vec3 origin = simulationSpace == SimulationSpace::World ? transform().position() : glm::vec3(0.0f);
    // Past the limit the rest is dropped, not queued: with 28 alive of 30, Emit(5) adds 2.
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) {
        glm::vec3 direction = random_.OnUnitSphere();
        float radius = random_.Value() * shapeRadius;
        Particle particle;
        // One direction serves both place and velocity, so each particle flies straight away from
        // the centre.
        particle.position = origin + direction * radius;
        particle.velocity = direction * startSpeed;
        particle.remainingLifetime = startLifetime;
        particle.startLifetime = startLifetime;
        particle.size = startSize;
        particle.color = startColor;
        particles_.push_back(particle);
    }
}

void ParticleSystem::Simulate(float seconds) {
    // Age and move the live particles; the dead ones go, keeping the others in order.
    const glm::vec3 pull = glm::vec3(0.0f, -9.81f, 0.0f) * gravityModifier;
    for (Particle& particle : particles_) {
        particle.remainingLifetime -= seconds;
        particle.velocity += pull * seconds;
        particle.position += particle.velocity * seconds;
    }
    std::erase_if(particles_, [](const Particle& particle) { return particle.remainingLifetime <= 0.0f; });

    if (!playing_) {
        return;
    }
    elapsed_ += seconds;
    if (emissionRate > 0.0f) {
        // The fraction of a particle carries over between steps: at 10 per second and steps of
        // 0.25 s, the first owes 2.5 and emits 2, the next owes 3.0 and emits 3. Particles refused
        // by the limit are not owed again.
        emitDebt_ += emissionRate * seconds;
        int count = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(count);
        Emit(count);
    }
    if (elapsed_ >= duration) {
        if (looping) {
            // Time past the duration is not carried over, so one call fires at most one repeat
            // burst, however long the step.
            elapsed_ = 0.0f;
            Emit(burstCount);
        } else {
            playing_ = false;
        }
    }
}

int ParticleSystem::GetParticles(std::span<Particle> buffer) const {
    int count = static_cast<int>(std::min(buffer.size(), particles_.size()));
    std::copy_n(particles_.begin(), count, buffer.begin());
    return count;
}

void ParticleSystem::SetParticles(std::span<const Particle> buffer, int count) {
    // Both upper limits are kept at 0 or more, as std::clamp needs its bounds in order.
    count = std::clamp(count, 0, std::min(static_cast<int>(buffer.size()), std::max(maxParticles, 0)));
    particles_.assign(buffer.begin(), buffer.begin() + count);
    std::erase_if(particles_, [](const Particle& particle) { return particle.remainingLifetime <= 0.0f; });
}

} // namespace engine
