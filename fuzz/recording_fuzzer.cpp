// Fuzzes what --replay reads from a recording folder, which may come from anywhere: the input is
// cut at lines "--8<--" into run.json, script.txt, command.txt and recorded-trace.jsonl, written into a
// folder, and read as a replay reads them: the run's settings (which must come out within the
// flags' limits whenever they are accepted, and as exit 1 or 2 with the file named when not), the
// store's copy, the script a line at a time (every error names the file and the line), and the
// trace compared with a few records. command.txt's text is also quoted for a shell, and the
// quoting must read back as the very same word.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "app/Recorder.h"
#include "app/ReplayCheck.h"
#include "app/Script.h"
#include "engine/trace/Trace.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

// The folder of this process, made once and emptied before every input.
const fs::path& Folder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "shamble-fuzz-recording-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            Broken("no temporary folder");
        }
        return fs::path(pattern);
    }();
    return folder;
}

// A word as a POSIX shell reads it back: plain characters, and single-quoted runs.
std::string Unquote(const std::string& text) {
    std::string word;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\'') {
            quoted = !quoted;
        } else if (!quoted && c == '\\' && i + 1 < text.size()) {
            word += text[++i];
        } else {
            word += c;
        }
    }
    return word;
}

void CheckStatus(const app::Status& status, const std::string& file) {
    if (status.ok()) {
        return;
    }
    if (status.code() != app::ExitCode::Failure && status.code() != app::ExitCode::BadInput) {
        Broken("a failure with exit status " + std::to_string(static_cast<int>(status.code())));
    }
    if (status.message().find(file) == std::string::npos &&
        status.message().find("store") == std::string::npos &&
        status.message().find("temporary") == std::string::npos) {
        Broken("a failure that names no file: " + status.message());
    }
}

void Write(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    constexpr std::string_view kCut = "\n--8<--\n";
    for (std::size_t start = 0;;) {
        std::size_t cut = input.find(kCut, start);
        parts.push_back(
            input.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
        if (cut == std::string_view::npos || parts.size() == 4) {
            break;
        }
        start = cut + kCut.size();
    }
    parts.resize(4);

    const fs::path& dir = Folder();
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
        fs::remove_all(entry.path(), ec);
    }
    Write(dir / "run.json", parts[0]);
    Write(dir / "script.txt", parts[1]);
    Write(dir / "command.txt", parts[2]);
    Write(dir / "recorded-trace.jsonl", parts[3]);

    // The settings.
    app::RecordedRun run;
    app::Status read = app::Recorder::ReadRun(dir, run);
    CheckStatus(read, "run.json");
    if (read.ok()) {
        if (run.fps < 1 || run.fps > app::kMaxFps || run.screenWidth < 1 ||
            run.screenWidth > app::kMaxScreenSide || run.screenHeight < 1 ||
            run.screenHeight > app::kMaxScreenSide || !std::isfinite(run.clock) ||
            std::llabs(run.localOffset) > app::kMaxLocalOffset || run.scene.empty()) {
            Broken("accepted settings beyond the flags' limits");
        }
    }

    // The store's copy (none here: the folder holds no store) and the script, a line at a time.
    fs::path copy;
    CheckStatus(app::Recorder::CopyStore(dir, copy), "store");
    if (!copy.empty()) {
        fs::remove_all(copy, ec);
    }
    std::string error;
    std::unique_ptr<app::ScriptSource> script = app::OpenStreamedScript((dir / "script.txt").string(), error);
    if (!script) {
        Broken("the script cannot be opened: " + error);
    }
    int commands = 0;
    while (std::optional<app::ScriptCommand> command = script->Next(error)) {
        if (command->line < 1 || ++commands > 1000000) {
            Broken("a command with line " + std::to_string(command->line));
        }
    }
    if (!error.empty() && error.rfind((dir / "script.txt").string() + ":", 0) != 0) {
        Broken("a script error without the file: " + error);
    }

    // The trace, against three records.
    engine::Trace trace;
    app::ReplayCheck check;
    if (check.Open(dir / "recorded-trace.jsonl")) {
        check.Attach(trace);
        trace.Emit("log", {{"text", "Level 1 started"}});
        trace.Emit("scene", {{"op", "load"}, {"name", "MyGame"}});
        trace.Emit("screen", {{"screen", "HomeView"}, {"op", "OnEnter"}});
        std::string verdict;
        app::Status compared = check.Finish(verdict);
        if (!compared.ok() && compared.code() != app::ExitCode::ReplayDiffers) {
            Broken("a comparison that fails otherwise: " + compared.message());
        }
    }

    // command.txt's words, quoted for a shell and read back.
    std::string word(parts[2]);
    if (Unquote(app::QuoteForShell(word)) != word) {
        Broken("a quoted word does not read back: " + app::QuoteForShell(word));
    }
    return 0;
}
