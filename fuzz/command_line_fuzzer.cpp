// Fuzzes the command line's words: the input is cut at NUL bytes into arguments. Every command
// line either parses into options within the flags' limits or is refused with one short line
// (a value or flag of any length is cut in it), never a crash.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "app/Script.h"

namespace {

[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

// The longest refusal: a flag's name, its value cut to 40 bytes, and what it should be.
constexpr std::size_t kMaxErrorBytes = 400;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> args;
    for (std::size_t start = 0; start <= input.size() && args.size() < 64;) {
        std::size_t end = input.find('\0', start);
        if (end == std::string_view::npos) {
            end = input.size();
        }
        args.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    app::CommandLineResult result = app::ParseCommandLine(std::span<const std::string_view>(args));
    if (!result.options) {
        if (result.error.empty() || result.error.size() > kMaxErrorBytes ||
            result.error.find('\n') != std::string::npos) {
            Broken("a refusal that is not one short line (" + std::to_string(result.error.size()) +
                   " bytes)");
        }
        return 0;
    }
    const app::Options& o = *result.options;
    bool within =
        o.fps >= 1 && o.fps <= app::kMaxFps && o.screenWidth >= 1 && o.screenWidth <= app::kMaxScreenSide &&
        o.screenHeight >= 1 && o.screenHeight <= app::kMaxScreenSide && !o.scene.empty() &&
        (!o.seconds ||
         (std::isfinite(*o.seconds) && *o.seconds >= 0.0 && *o.seconds <= app::kMaxScriptSeconds)) &&
        (!o.level || *o.level >= 1) && (!o.levels || *o.levels >= 1) &&
        (!o.soakReport || *o.soakReport >= 1) && (!o.script || !o.script->empty()) &&
        (!o.record || !o.record->empty()) && (!o.replay || !o.replay->empty());
    if (!within) {
        Broken("accepted options beyond the flags' limits");
    }
    return 0;
}
