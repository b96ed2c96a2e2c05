#pragma once

// The cases of the math library's test (tests/third_party/musl-math/MathTest.cpp), shared with
// math_probe.cpp beside this file, which prints them from a desktop and a WebAssembly build so
// that the two can be compared. Every result is a bit
// pattern: a build whose math library computes another bit for any of these inputs fails.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace math_cases {

enum class Function { Sinf, Cosf, Tanf, Asinf, Acosf, Atanf, Atan2f, Expf, Exp2f, Log2f, Powf, Pow };

// Every NaN counts as one: IEEE 754 leaves the sign and payload of a NaN result open, and x86-64
// and WebAssembly make different ones.
inline constexpr std::uint64_t kNaN = ~std::uint64_t{0};

// One input and the bits the library gives for it. Float functions keep their bits in the low 32
// bits; x is the first argument (y of atan2f, the base of pow), y the second where there is one.
struct Case {
    Function function;
    std::uint64_t x;
    std::uint64_t y;
    std::uint64_t expected;
};

// The library's functions, called through pointers read at run time so that no compiler can
// compute a case itself.
struct Library {
    float (*volatile sinf)(float) = ::sinf;
    float (*volatile cosf)(float) = ::cosf;
    float (*volatile tanf)(float) = ::tanf;
    float (*volatile asinf)(float) = ::asinf;
    float (*volatile acosf)(float) = ::acosf;
    float (*volatile atanf)(float) = ::atanf;
    float (*volatile atan2f)(float, float) = ::atan2f;
    float (*volatile expf)(float) = ::expf;
    float (*volatile exp2f)(float) = ::exp2f;
    float (*volatile log2f)(float) = ::log2f;
    float (*volatile powf)(float, float) = ::powf;
    double (*volatile pow)(double, double) = ::pow;
    void (*volatile sincosf)(float, float*, float*) = ::sincosf;
};

inline float AsFloat(std::uint64_t bits) {
    const auto low = static_cast<std::uint32_t>(bits);
    float value;
    std::memcpy(&value, &low, sizeof value);
    return value;
}
inline double AsDouble(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
inline std::uint64_t Bits(float value) {
    if (std::isnan(value)) {
        return kNaN;
    }
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
inline std::uint64_t Bits(double value) {
    if (std::isnan(value)) {
        return kNaN;
    }
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline std::uint64_t Evaluate(const Library& lib, Function function, std::uint64_t x, std::uint64_t y) {
    const float fx = AsFloat(x);
    const float fy = AsFloat(y);
    switch (function) {
    case Function::Sinf:
        return Bits(lib.sinf(fx));
    case Function::Cosf:
        return Bits(lib.cosf(fx));
    case Function::Tanf:
        return Bits(lib.tanf(fx));
    case Function::Asinf:
        return Bits(lib.asinf(fx));
    case Function::Acosf:
        return Bits(lib.acosf(fx));
    case Function::Atanf:
        return Bits(lib.atanf(fx));
    case Function::Atan2f:
        return Bits(lib.atan2f(fx, fy));
    case Function::Expf:
        return Bits(lib.expf(fx));
    case Function::Exp2f:
        return Bits(lib.exp2f(fx));
    case Function::Log2f:
        return Bits(lib.log2f(fx));
    case Function::Powf:
        return Bits(lib.powf(fx, fy));
    case Function::Pow:
        return Bits(lib.pow(AsDouble(x), AsDouble(y)));
    }
    return 0;
}

inline std::string_view Name(Function function) {
    constexpr std::string_view names[] = {"sinf",   "cosf", "tanf",  "asinf", "acosf", "atanf",
                                          "atan2f", "expf", "exp2f", "log2f", "powf",  "pow"};
    return names[static_cast<int>(function)];
}

// Hex bits of floats used below: 0x3fc90fdb pi/2, 0x40490fdb pi, 0x4096cbe4 3pi/2, 0x40c90fdb
// 2pi, 0x7149f2ca 1e30, 0x7f7fffff the largest float, 0x00000001 the smallest subnormal,
// 0x007fffff the largest subnormal, 0x80000000 -0, 0x7f800000 inf, 0xff800000 -inf, 0x7fc00000
// NaN. The inputs at the head of each group are ordinary ones on which glibc's libm gives
// another bit than this library (or, for the exp and log family, a correctly rounded result
// would), so that the test tells the two apart.
using F = Function;
inline constexpr Case kCases[] = {
    // sinf
    {F::Sinf, 0xc075be62, 0, 0x3f248ec4},
    {F::Sinf, 0xbf0db380, 0, 0xbf06934c},
    {F::Sinf, 0x40afefae, 0, 0xbf34faba},
    {F::Sinf, 0x3f000000, 0, 0x3ef57744},
    {F::Sinf, 0x3fc90fdb, 0, 0x3f800000},
    {F::Sinf, 0x40490fdb, 0, 0xb3bbbd2e},
    {F::Sinf, 0x4096cbe4, 0, 0xbf800000},
    {F::Sinf, 0x40c90fdb, 0, 0x343bbd2e},
    {F::Sinf, 0x47c35000, 0, 0x3d126d55},
    {F::Sinf, 0x7149f2ca, 0, 0xbf4a89b0},
    {F::Sinf, 0x7f7fffff, 0, 0xbf0599b3},
    {F::Sinf, 0x00000001, 0, 0x00000001},
    {F::Sinf, 0x007fffff, 0, 0x007fffff},
    {F::Sinf, 0x80000000, 0, 0x80000000},
    {F::Sinf, 0x7f800000, 0, kNaN},
    {F::Sinf, 0xff800000, 0, kNaN},
    {F::Sinf, 0x7fc00000, 0, kNaN},
    // cosf
    {F::Cosf, 0xc0f871bc, 0, 0x3db84570},
    {F::Cosf, 0x3ff3fbe0, 0, 0xbea87d01},
    {F::Cosf, 0x409cf2a4, 0, 0x3e43a239},
    {F::Cosf, 0x3fc90fdb, 0, 0xb33bbd2e},
    {F::Cosf, 0x40490fdb, 0, 0xbf800000},
    {F::Cosf, 0x4096cbe4, 0, 0x324cde2e},
    {F::Cosf, 0x40c90fdb, 0, 0x3f800000},
    {F::Cosf, 0x47c35000, 0, 0xbf7fd61c},
    {F::Cosf, 0x7149f2ca, 0, 0xbf1c9222},
    {F::Cosf, 0x7f7fffff, 0, 0x3f5a5f96},
    {F::Cosf, 0x00000001, 0, 0x3f800000},
    {F::Cosf, 0x80000000, 0, 0x3f800000},
    {F::Cosf, 0x7f800000, 0, kNaN},
    {F::Cosf, 0x7fc00000, 0, kNaN},
    // tanf
    {F::Tanf, 0xc08b4dd2, 0, 0xc02a79b5},
    {F::Tanf, 0xc0796ba6, 0, 0xbf712e8e},
    {F::Tanf, 0x40b8dc04, 0, 0xbf0df6d4},
    {F::Tanf, 0x3fc90fdb, 0, 0xcbae8a4a},
    {F::Tanf, 0x40490fdb, 0, 0x33bbbd2f},
    {F::Tanf, 0x7149f2ca, 0, 0x3fa5943b},
    {F::Tanf, 0x00000001, 0, 0x00000001},
    {F::Tanf, 0x80000000, 0, 0x80000000},
    {F::Tanf, 0xff800000, 0, kNaN},
    // asinf
    {F::Asinf, 0xbe7e4334, 0, 0xbe8079ab},
    {F::Asinf, 0xbf75d11f, 0, 0xbfa4d687},
    {F::Asinf, 0x3e1f14a8, 0, 0x3e1fba45},
    {F::Asinf, 0x3f800000, 0, 0x3fc90fdb},
    {F::Asinf, 0xbf800000, 0, 0xbfc90fdb},
    {F::Asinf, 0x3f800001, 0, kNaN},
    {F::Asinf, 0x00000001, 0, 0x00000001},
    {F::Asinf, 0x80000000, 0, 0x80000000},
    {F::Asinf, 0x7f800000, 0, kNaN},
    // acosf
    {F::Acosf, 0x3f7d7170, 0, 0x3e10d91a},
    {F::Acosf, 0x3f1e3e76, 0, 0x3f678827},
    {F::Acosf, 0x3e4f9a40, 0, 0x3faeee34},
    {F::Acosf, 0x3f800000, 0, 0x00000000},
    {F::Acosf, 0xbf800000, 0, 0x40490fda},
    {F::Acosf, 0x80000000, 0, 0x3fc90fda},
    {F::Acosf, 0xbf800001, 0, kNaN},
    {F::Acosf, 0x7fc00000, 0, kNaN},
    // atanf
    {F::Atanf, 0xbecce720, 0, 0xbec2e86d},
    {F::Atanf, 0xbebbeec0, 0, 0xbeb41d89},
    {F::Atanf, 0x40912972, 0, 0x3fad4a12},
    {F::Atanf, 0x7149f2ca, 0, 0x3fc90fda},
    {F::Atanf, 0xff800000, 0, 0xbfc90fda},
    {F::Atanf, 0x00000001, 0, 0x00000001},
    {F::Atanf, 0x80000000, 0, 0x80000000},
    {F::Atanf, 0x7fc00000, 0, kNaN},
    // atan2f (y, x)
    {F::Atan2f, 0xbf0f7330, 0x4023ca7c, 0xbe5cb977},
    {F::Atan2f, 0xbf44c2e0, 0xc08994a0, 0xc03dbd84},
    {F::Atan2f, 0x3fefecf0, 0xc0fb2e96, 0x403a0f55},
    {F::Atan2f, 0x00000000, 0x00000000, 0x00000000},
    {F::Atan2f, 0x80000000, 0x00000000, 0x80000000},
    {F::Atan2f, 0x00000000, 0x80000000, 0x40490fdb},
    {F::Atan2f, 0x80000000, 0x80000000, 0xc0490fdb},
    {F::Atan2f, 0x3f800000, 0x00000000, 0x3fc90fdb},
    {F::Atan2f, 0x3f800000, 0xff800000, 0x40490fdb},
    {F::Atan2f, 0x7f800000, 0x7f800000, 0x3f490fdb},
    {F::Atan2f, 0x00000001, 0x7f7fffff, 0x00000000},
    {F::Atan2f, 0x7f7fffff, 0x00000001, 0x3fc90fdb},
    {F::Atan2f, 0x7fc00000, 0x3f800000, kNaN},
    // expf
    {F::Expf, 0xc16b4042, 0, 0x34dcfb57},
    {F::Expf, 0x417a7160, 0, 0x4abf9ca3},
    {F::Expf, 0x3f000000, 0, 0x3fd3094c},
    {F::Expf, 0x42b17217, 0, 0x7f7fff84},
    {F::Expf, 0x42b20000, 0, 0x7f800000},
    {F::Expf, 0xc2cff1b5, 0, 0x00000000},
    {F::Expf, 0xc3160000, 0, 0x00000000},
    {F::Expf, 0x00000001, 0, 0x3f800000},
    {F::Expf, 0x80000000, 0, 0x3f800000},
    {F::Expf, 0xff800000, 0, 0x00000000},
    {F::Expf, 0x7f800000, 0, 0x7f800000},
    {F::Expf, 0x7fc00000, 0, kNaN},
    // exp2f
    {F::Exp2f, 0x418ea778, 0, 0x4863d2c8},
    {F::Exp2f, 0xc10fbf3e, 0, 0x3b016911},
    {F::Exp2f, 0x41200000, 0, 0x44800000},
    {F::Exp2f, 0xc3150000, 0, 0x00000001},
    {F::Exp2f, 0x43000000, 0, 0x7f800000},
    {F::Exp2f, 0x80000000, 0, 0x3f800000},
    {F::Exp2f, 0xff800000, 0, 0x00000000},
    {F::Exp2f, 0x7fc00000, 0, kNaN},
    // log2f
    {F::Log2f, 0x406d85bb, 0, 0x3ff22a6d},
    {F::Log2f, 0x40bbb139, 0, 0x402357a9},
    {F::Log2f, 0x3f800000, 0, 0x00000000},
    {F::Log2f, 0x44800000, 0, 0x41200000},
    {F::Log2f, 0x00000001, 0, 0xc3150000},
    {F::Log2f, 0x007fffff, 0, 0xc2fc0000},
    {F::Log2f, 0x00000000, 0, 0xff800000},
    {F::Log2f, 0x80000000, 0, 0xff800000},
    {F::Log2f, 0xbf800000, 0, kNaN},
    {F::Log2f, 0x7f800000, 0, 0x7f800000},
    {F::Log2f, 0x7fc00000, 0, kNaN},
    // powf (base, exponent)
    {F::Powf, 0x4062f1c6, 0x409efe70, 0x4406b216},
    {F::Powf, 0x3f5c66b2, 0x40318438, 0x3f28ff13},
    {F::Powf, 0x40000000, 0x3f000000, 0x3fb504f3},
    {F::Powf, 0xc0000000, 0x40400000, 0xc1000000},
    {F::Powf, 0xc1000000, 0x3eaaaaab, kNaN},
    {F::Powf, 0x00000000, 0xbf800000, 0x7f800000},
    {F::Powf, 0x80000000, 0xbf800000, 0xff800000},
    {F::Powf, 0x3f800000, 0x7fc00000, 0x3f800000},
    {F::Powf, 0x7fc00000, 0x00000000, 0x3f800000},
    {F::Powf, 0x00000001, 0x3f000000, 0x1a3504f3},
    {F::Powf, 0x7f800000, 0xbf800000, 0x00000000},
    {F::Powf, 0x41200000, 0x42300000, 0x7f800000},
    // pow (double)
    {F::Pow, 0x401be7e1b359e74f, 0xc0229aae5b708548, 0x3e4e80e5100c3514},
    {F::Pow, 0x401f24730a8a7e14, 0x401024fd2ea6c754, 0x40aee9efb16182d0},
    {F::Pow, 0x3ff1f584ee4f4533, 0xc000f6fc659d0a60, 0x3fe90c49e4eb57ae},
    {F::Pow, 0x4006666666666666, 0x4024000000000000, 0x40dceceb4e8dc4af},
    {F::Pow, 0x4006666666666666, 0xc010000000000000, 0x3f90a8e3bebf47c3},
    {F::Pow, 0x0000000000000001, 0x3fe0000000000000, 0x1e60000000000000},
    {F::Pow, 0x8000000000000000, 0xc008000000000000, 0xfff0000000000000},
    {F::Pow, 0xc000000000000000, 0x3fe0000000000000, kNaN},
    {F::Pow, 0x7ff0000000000000, 0x3fe0000000000000, 0x7ff0000000000000},
};

// A digest of each function over a spread of inputs: 65536 bit patterns strided over every
// float (or double), NaNs and infinities included, then 65536 inputs evenly over the range the
// game uses. Two-argument functions pair the patterns with a second stride.
inline std::uint64_t Digest(const Library& lib, Function function) {
    std::uint64_t hash = 0xcbf29ce484222325;
    auto mix = [&hash](std::uint64_t bits) {
        for (int i = 0; i < 8; ++i) {
            hash = (hash ^ ((bits >> (8 * i)) & 0xff)) * 0x100000001b3;
        }
    };
    const bool wide = function == Function::Pow;
    for (std::uint64_t i = 0; i < 65536; ++i) {
        const std::uint64_t x = wide ? i * 0x9e3779b97f4a7c15 : (i * 0x9e3779b1) & 0xffffffff;
        const std::uint64_t y = wide ? i * 0xc2b2ae3d27d4eb4f : (i * 0x85ebca6b) & 0xffffffff;
        mix(Evaluate(lib, function, x, y));
    }
    for (int i = 0; i < 65536; ++i) {
        const float t = static_cast<float>(i) / 65536.0f;
        const float a = -10.0f + 20.0f * t;
        const float b = 3.0f - 6.0f * t;
        std::uint64_t x = Bits(a);
        std::uint64_t y = Bits(b);
        switch (function) {
        case Function::Asinf:
        case Function::Acosf:
            x = Bits(a / 10.0f);
            break;
        case Function::Log2f:
        case Function::Powf:
            x = Bits(t * 50.0f);
            break;
        case Function::Pow:
            x = Bits(static_cast<double>(t) * 50.0);
            y = Bits(static_cast<double>(b) * 4.0);
            break;
        default:
            break;
        }
        mix(Evaluate(lib, function, x, y));
    }
    return hash;
}

inline constexpr Function kFunctions[] = {F::Sinf,   F::Cosf, F::Tanf,  F::Asinf, F::Acosf, F::Atanf,
                                          F::Atan2f, F::Expf, F::Exp2f, F::Log2f, F::Powf,  F::Pow};

} // namespace math_cases
