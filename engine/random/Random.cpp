#include "engine/random/Random.h"

#include <cmath>
#include <utility>

namespace engine {

namespace {

// 2^24 - 1: the largest value of the top 24 bits of a draw. A float holds every integer up to
// 2^24 exactly, so the conversion to [0, 1] is one correctly rounded division.
constexpr float kUnitSteps = 16777215.0f;

constexpr std::uint64_t kTwoTo32 = std::uint64_t{1} << 32;

// Squared lengths decide which candidates are kept, so they must round the same everywhere. The
// explicit fused multiply-adds are rounded exactly as IEEE 754 says; a plain x * x + y * y may be
// fused or not at the compiler's choice, which would change the accepted points between builds.
float LengthSquared(float x, float y) {
    return std::fma(x, x, y * y);
}
float LengthSquared(float x, float y, float z) {
    return std::fma(x, x, std::fma(y, y, z * z));
}

} // namespace

std::uint32_t Random::NextBits() {
    return static_cast<std::uint32_t>(engine_());
}

float Random::Value() {
    return static_cast<float>(NextBits() >> 8) / kUnitSteps;
}

// 2 * value is exact, so this gives the same float whether or not the compiler fuses it.
float Random::SignedUnit() {
    return 2.0f * Value() - 1.0f;
}

float Random::Range(float min, float max) {
    if (min > max) {
        std::swap(min, max);
    }
    const float value = Value();
    // In double, max - min cannot overflow (Range(-FLT_MAX, FLT_MAX) is fine). Measuring from the
    // nearer end makes value 0 give min and value 1 give max exactly, even where min + (max - min)
    // would round away from max ([-1e30, 1e-30]). Each branch stays on its side of the middle, and
    // rounding to the nearest float never steps past min or max, which are floats themselves.
    const double span = static_cast<double>(max) - static_cast<double>(min);
    const double result = value < 0.5f
                              ? std::fma(span, static_cast<double>(value), static_cast<double>(min))
                              : std::fma(-span, 1.0 - static_cast<double>(value), static_cast<double>(max));
    return static_cast<float>(result);
}

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Draws below 2^32 mod span are rejected: with them the lowest results would come up once more
    // often than the others, which matters for wide ranges.
    const std::uint64_t rejectBelow = kTwoTo32 % span;
    std::uint64_t bits = NextBits();
    while (bits < rejectBelow) {
        bits = NextBits();
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(bits % span));
}

// Every operation below draws its coordinates in separate statements: the order in which the
// arguments of one call are evaluated differs between compilers, and with it the sequence.

glm::vec2 Random::InsideUnitCircle() {
    // Rejection from the square keeps the density even; a random angle and radius would not.
    while (true) {
        const float x = SignedUnit();
        const float y = SignedUnit();
        if (LengthSquared(x, y) <= 1.0f) {
            return {x, y};
        }
    }
}

glm::vec3 Random::InsideUnitSphere() {
    while (true) {
        const float x = SignedUnit();
        const float y = SignedUnit();
        const float z = SignedUnit();
        if (LengthSquared(x, y, z) <= 1.0f) {
            return {x, y, z};
        }
    }
}

glm::vec3 Random::OnUnitSphere() {
    // Marsaglia's method: a point of the open disc maps to a uniform point of the sphere with only
    // a square root, whose rounding IEEE 754 fixes (sine and cosine vary between math libraries).
    while (true) {
        const float x = SignedUnit();
        const float y = SignedUnit();
        const float s = LengthSquared(x, y);
        if (s < 1.0f) {
            const float scale = 2.0f * std::sqrt(1.0f - s);
            return {x * scale, y * scale, 1.0f - 2.0f * s};
        }
    }
}

glm::quat Random::Rotation() {
    // Marsaglia's method for the 4-sphere: two points of the open disc, the second scaled so that
    // the four components have length 1. Uniform on the 4-sphere is uniform over rotations.
    float x1 = 0.0f;
    float x2 = 0.0f;
    float s1 = 1.0f;
    while (s1 >= 1.0f) {
        x1 = SignedUnit();
        x2 = SignedUnit();
        s1 = LengthSquared(x1, x2);
    }
    float x3 = 0.0f;
    float x4 = 0.0f;
    float s2 = 1.0f;
    // s2 == 0 is rejected as well: it is the divisor below.
    while (s2 >= 1.0f || s2 == 0.0f) {
        x3 = SignedUnit();
        x4 = SignedUnit();
        s2 = LengthSquared(x3, x4);
    }
    const float scale = std::sqrt((1.0f - s1) / s2);
    return glm::quat(x1, x2, x3 * scale, x4 * scale); // w, x, y, z
}

} // namespace engine
