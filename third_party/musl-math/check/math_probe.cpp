// Prints the math library's results for the cases of its test (the bits of every case, then a
// digest per function) and says which differ from the test's table. Built for the desktop and
// for WebAssembly by math_probe.sh beside it, which compares the two outputs.
#include "third_party/musl-math/check/MathCases.h"

#include <cinttypes>
#include <cstdio>

int main() {
    using namespace math_cases;
    const Library lib;
    int wrong = 0;
    for (const Case& c : kCases) {
        const std::uint64_t got = Evaluate(lib, c.function, c.x, c.y);
        const bool same = got == c.expected;
        wrong += same ? 0 : 1;
        std::printf("%-6s x=0x%" PRIx64 " y=0x%" PRIx64 " -> 0x%" PRIx64 "%s\n", Name(c.function).data(), c.x,
                    c.y, got, same ? "" : "  (table differs)");
    }
    for (const Function function : kFunctions) {
        std::printf("digest %-6s 0x%016" PRIx64 "\n", Name(function).data(), Digest(lib, function));
    }
    std::printf("%d of %zu cases differ from the table\n", wrong, sizeof kCases / sizeof kCases[0]);
    return wrong == 0 ? 0 : 1;
}
