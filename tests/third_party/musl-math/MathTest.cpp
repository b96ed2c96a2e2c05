// The math library gives the same bits in every build: the table of cases and the digests of
// MathCases.h hold on the desktop and, run under node, in the WebAssembly build.
#include "third_party/musl-math/check/MathCases.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using namespace math_cases;

// Float and double arithmetic is done in the types' own precision (SSE2 on x86-64, and always in
// WebAssembly), never in a wider one that would round differently.
static_assert(FLT_EVAL_METHOD == 0);

std::string Hex(std::uint64_t bits) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%" PRIx64, bits);
    return text;
}

TEST(MathLibraryTest, GivesTheTableBits) {
    const Library lib;
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(Name(c.function)) + "(" + Hex(c.x) + ", " + Hex(c.y) + ")");
        EXPECT_EQ(Hex(Evaluate(lib, c.function, c.x, c.y)), Hex(c.expected));
    }
}

TEST(MathLibraryTest, GivesTheDigests) {
    struct Row {
        Function function;
        std::uint64_t digest;
    };
    constexpr Row kDigests[] = {
        {Function::Sinf, 0x79fb9c46629e140e},   {Function::Cosf, 0x2f58f94b0ba4d249},
        {Function::Tanf, 0xae6ec6ec899e1fe0},   {Function::Asinf, 0xeec12ca585d72701},
        {Function::Acosf, 0x36ff2aae9065dced},  {Function::Atanf, 0x1e3d57e517159858},
        {Function::Atan2f, 0x92726616c83c8704}, {Function::Expf, 0x479830c48cd291c1},
        {Function::Exp2f, 0x4bf9e92e187c142f},  {Function::Log2f, 0x139748731f886049},
        {Function::Powf, 0xf7e9b322cdcb478f},   {Function::Pow, 0xa90386146d6545ab},
    };
    const Library lib;
    for (const Row& row : kDigests) {
        SCOPED_TRACE(std::string(Name(row.function)));
        EXPECT_EQ(Hex(Digest(lib, row.function)), Hex(row.digest));
    }
}

// The compilers may compute the sine and cosine of one angle with one sincosf, and sin(-x) as
// -sin(x): with this library these give the same bits as the calls they replace.
TEST(MathLibraryTest, RewritesTheCompilersMakeChangeNoBit) {
    const Library lib;
    int wrong = 0;
    for (std::uint64_t i = 0; i < (1u << 20); ++i) {
        const float x = i < (1u << 19) ? AsFloat((i * 0x9e3779b1) & 0x7fffffff)
                                       : static_cast<float>(i - (1u << 19)) / 16384.0f;
        float s = 0.0f;
        float c = 0.0f;
        lib.sincosf(x, &s, &c);
        const bool same =
            Bits(s) == Bits(lib.sinf(x)) && Bits(c) == Bits(lib.cosf(x)) &&
            Bits(lib.sinf(-x)) == Bits(-lib.sinf(x)) && Bits(lib.cosf(-x)) == Bits(lib.cosf(x)) &&
            Bits(lib.tanf(-x)) == Bits(-lib.tanf(x)) && Bits(lib.atanf(-x)) == Bits(-lib.atanf(x)) &&
            Bits(lib.asinf(-x)) == Bits(-lib.asinf(x));
        if (!same && ++wrong <= 5) {
            ADD_FAILURE() << "x = " << Hex(Bits(x));
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Calls with constant arguments as the game's code writes them (std::sin on a float, std::pow on
// doubles) reach the library at run time: the inputs are ones where the library's result is not
// the correctly rounded one that a compiler computing the call itself would put in its place.
TEST(MathLibraryTest, CompilersLeaveConstantCallsToTheLibrary) {
    const Library lib;
    struct Row {
        const char* call;
        std::uint64_t written;
        std::uint64_t library;
        std::uint64_t correctlyRounded;
    };
    auto floatRow = [](const char* call, float written, float library, double exact) {
        return Row{call, Bits(written), Bits(library), Bits(static_cast<float>(exact))};
    };
    auto f = [](std::uint32_t bits) { return AsFloat(bits); };
    auto d = [](std::uint32_t bits) { return static_cast<double>(AsFloat(bits)); };
    const Row rows[] = {
        floatRow("sin", std::sin(-4.90211916f), lib.sinf(f(0xc09cde29)), std::sin(d(0xc09cde29))),
        floatRow("cos", std::cos(4.49664307f), lib.cosf(f(0x408fe480)), std::cos(d(0x408fe480))),
        floatRow("tan", std::tan(-5.3288846f), lib.tanf(f(0xc0aa8639)), std::tan(d(0xc0aa8639))),
        floatRow("asin", std::asin(0.938738823f), lib.asinf(f(0x3f705130)), std::asin(d(0x3f705130))),
        floatRow("acos", std::acos(0.314283371f), lib.acosf(f(0x3ea0e9c0)), std::acos(d(0x3ea0e9c0))),
        floatRow("atan", std::atan(4.53630924f), lib.atanf(f(0x40912972)), std::atan(d(0x40912972))),
        floatRow("atan2", std::atan2(-7.25758743f, -8.89451408f), lib.atan2f(f(0xc0e83e28), f(0xc10e4fee)),
                 std::atan2(d(0xc0e83e28), d(0xc10e4fee))),
        floatRow("exp", std::exp(-14.7031879f), lib.expf(f(0xc16b4042)), std::exp(d(0xc16b4042))),
        floatRow("exp2", std::exp2(17.8317719f), lib.exp2f(f(0x418ea778)), std::exp2(d(0x418ea778))),
        floatRow("log2", std::log2(3.71128726f), lib.log2f(f(0x406d85bb)), std::log2(d(0x406d85bb))),
        floatRow("pow", std::pow(3.54600668f, 4.96855927f), lib.powf(f(0x4062f1c6), f(0x409efe70)),
                 std::pow(d(0x4062f1c6), d(0x409efe70))),
        Row{"pow (double)", Bits(std::pow(0x1.be7e1b359e74fp+2, -0x1.29aae5b708548p+3)),
            Bits(lib.pow(AsDouble(0x401be7e1b359e74f), AsDouble(0xc0229aae5b708548))),
            // The correctly rounded result, as x86-64's 80-bit long double pow gives it; WebAssembly's
            // long double pow is the double one, so it is written out rather than computed.
            0x3e4e80e5100c3515u},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        EXPECT_EQ(Hex(row.written), Hex(row.library));
        // The case would not show a compiler's own result otherwise.
        EXPECT_NE(Hex(row.library), Hex(row.correctlyRounded));
    }
}

} // namespace
