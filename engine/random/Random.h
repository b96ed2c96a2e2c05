#pragma once

#include <cstdint>
#include <random>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Random is the game's one shared random generator: gate values, reward rolls, coin bursts and
// particle scatter all draw from it. The program seeds it once from --seed at start-up and
// installs it as a service; game code reaches it through engine::Service<engine::Random>::Get().
//
// A headless run is a pure function of its seed, so the results are the same with every compiler
// and standard library: the bits come from std::mt19937 (whose sequence the C++ standard fixes),
// every conversion to floats and integers is written here, each operation consumes its draws in
// a fixed order, and the float arithmetic is written so that no compiler may fuse it differently.
// Each call of Value and Range(float) consumes exactly one draw; the others consume a varying
// number (they reject and draw again).
class Random {
public:
    explicit Random(std::uint32_t seed = std::mt19937::default_seed) : engine_(seed) {}

    // Restarts the sequence: after Seed(s) the draws are those of a new Random(s).
    void Seed(std::uint32_t seed) { engine_.seed(seed); }

    // A float in [0, 1], both ends included, from 2^24 evenly spaced values.
    float Value();

    // A float in [min, max], both ends included; min > max is taken as [max, min], and
    // min == max gives min. [Limit: finite arguments]
    float Range(float min, float max);

    // An integer in [min, max), each value equally likely (no modulo bias); max <= min gives min.
    int Range(int min, int max);

    // A rotation drawn uniformly from all rotations (a unit quaternion).
    glm::quat Rotation();

    // A point uniform by area in the disc of radius 1 around the origin (boundary included).
    glm::vec2 InsideUnitCircle();

    // A point uniform by volume in the ball of radius 1 around the origin (boundary included).
    glm::vec3 InsideUnitSphere();

    // A direction uniform over the sphere of radius 1 (a unit vector).
    glm::vec3 OnUnitSphere();

private:
    std::uint32_t NextBits();
    // A float in [-1, 1], both ends included; one draw.
    float SignedUnit();

    std::mt19937 engine_;
};

} // namespace engine
