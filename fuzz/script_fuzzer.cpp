// Fuzzes the headless script parser with arbitrary text. Besides the sanitizers' findings, it
// checks what the runner relies on for every script the parser accepts: numbers are finite,
// durations and frame counts are not negative, line numbers point into the text, and the
// names that the runner looks up are single words.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/Script.h"

namespace {

[[noreturn]] void Broken(const app::ScriptCommand& command, const char* what) {
    std::fprintf(stderr, "accepted line %d (%.*s): %s\n", command.line,
                 static_cast<int>(app::ScriptCommandName(command.kind).size()),
                 app::ScriptCommandName(command.kind).data(), what);
    std::abort();
}

int LineCount(std::string_view text) {
    int lines = 1;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

bool IsWord(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '#') {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    app::ScriptResult result = app::ParseScript(text, "fuzz.txt");
    if (!result.script) {
        if (result.error.rfind("fuzz.txt:", 0) != 0) {
            std::fprintf(stderr, "error without the file name: %s\n", result.error.c_str());
            std::abort();
        }
        return 0;
    }
    const int lines = LineCount(text);
    int previousLine = 0;
    for (const app::ScriptCommand& command : result.script->commands) {
        using K = app::ScriptCommandKind;
        if (command.line <= previousLine || command.line > lines) {
            Broken(command, "line number out of order or past the end");
        }
        previousLine = command.line;
        if (!std::isfinite(command.seconds) || !std::isfinite(command.x) || !std::isfinite(command.y) ||
            !std::isfinite(command.distance)) {
            Broken(command, "a number that is not finite");
        }
        if (command.kind != K::Clock && command.seconds < 0.0) {
            Broken(command, "a negative duration");
        }
        if (command.frames < 0) {
            Broken(command, "a negative frame count");
        }
        switch (command.kind) {
        case K::Press:
        case K::Invoke:
        case K::UntilScreen:
            if (!IsWord(command.text)) {
                Broken(command, "a name that is not one word");
            }
            break;
        case K::UntilLog:
            if (command.text.empty() || command.text.find_first_of("#\n") != std::string::npos) {
                Broken(command, "an empty log text or one with '#' or a line break");
            }
            break;
        default:
            break;
        }
    }
    return 0;
}
