#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace game {

// Arithmetic on saved counters that stops at the limits of the type instead of wrapping: a coin
// balance at the 32-bit maximum stays there when more coins are added, and a float income that
// no integer can hold becomes the largest one. Every counter of the saved progress adds through
// these.

// a + b, or the limit of T that the exact sum passes.
template <std::integral T> constexpr T SaturatingAdd(T a, T b) {
    T sum{};
    if (!__builtin_add_overflow(a, b, &sum)) {
        return sum;
    }
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

// a - b, or the limit of T that the exact difference passes.
template <std::integral T> constexpr T SaturatingSubtract(T a, T b) {
    T difference{};
    if (!__builtin_sub_overflow(a, b, &difference)) {
        return difference;
    }
    return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

// a x b, or the limit of T that the exact product passes.
template <std::integral T> constexpr T SaturatingMultiply(T a, T b) {
    T product{};
    if (!__builtin_mul_overflow(a, b, &product)) {
        return product;
    }
    return (a < 0) == (b < 0) ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

// value truncated toward zero, or the limit of T that it passes; NaN gives 0.
template <std::integral T, std::floating_point F> T TruncateSaturating(F value) {
    if (std::isnan(value)) {
        return 0;
    }
    // The limits converted to F: the maximum rounds up to a power of two where F cannot hold it,
    // so every value below it truncates to an integer that T holds.
    if (value >= static_cast<F>(std::numeric_limits<T>::max())) {
        return std::numeric_limits<T>::max();
    }
    if (value <= static_cast<F>(std::numeric_limits<T>::min())) {
        return std::numeric_limits<T>::min();
    }
    return static_cast<T>(value);
}

} // namespace game
