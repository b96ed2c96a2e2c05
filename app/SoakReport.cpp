#include "app/SoakReport.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/GameHost.h"
#include "engine/core/Object.h"

namespace app {
namespace {

// The largest resident set of the process so far, kilobytes.
long PeakMemoryKb() {
    rusage usage{};
    return ::getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;
}

// The resident set now, kilobytes.
long MemoryNowKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Bytes the program holds on the heap, kilobytes: unlike the resident set it does not count
// freed memory the allocator keeps, so a leak shows in it first.
long HeapInUseKb() {
#ifdef __EMSCRIPTEN__
    // The browser's allocator has only the older call.
    return static_cast<long>(mallinfo().uordblks / 1024);
#else
    return static_cast<long>(mallinfo2().uordblks / 1024);
#endif
}

} // namespace

SoakReport::SoakReport(GameHost& host, int everyLevels, std::ostream& out)
    : host_(host), everyLevels_(everyLevels), out_(out), started_(std::chrono::steady_clock::now()) {
    listener_ = host_.trace().AddListener(
        [this](const engine::Trace::Record& record) {
            if (record["kind"] == "screen" && record["op"] == "OnEnter") {
                wins_ += record["screen"] == "WinView" ? 1 : 0;
                losses_ += record["screen"] == "LoseView" ? 1 : 0;
            }
            if (record["kind"] != "scene") {
                return;
            }
            // The first load starts the run; each later one ends a level.
            if (++loads_ > 1 && (loads_ - 1) % everyLevels_ == 0) {
                Report("soak");
            }
        },
        {"screen", "scene"});
}

SoakReport::~SoakReport() {
    host_.trace().RemoveListener(listener_);
}

void SoakReport::Finish() {
    Report("soak total");
}

void SoakReport::Report(const char* what) {
    const engine::Time& time = host_.scene().time();
    double game = time.time + time.deltaTime;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    double speed = wall > 0.0 ? game / wall : 0.0;
    int levels = loads_ > 0 ? loads_ - 1 : 0;
    long peak = PeakMemoryKb();
    long now = MemoryNowKb();
    long heap = HeapInUseKb();
    std::size_t live = engine::Object::LiveCount();

    char line[256];
    std::snprintf(line, sizeof line,
                  "%s: %d levels, %.1f s of game time in %.1f s (%.1fx real time), peak memory %ld KB, "
                  "memory now %ld KB, heap in use %ld KB, live objects %zu, won %d, lost %d",
                  what, levels, game, wall, speed, peak, now, heap, live, wins_, losses_);
    out_ << line << std::endl;
    host_.trace().Emit("soak", {{"levels", levels},
                                {"game_seconds", game},
                                {"wall_seconds", wall},
                                {"speed", speed},
                                {"peak_memory_kb", peak},
                                {"memory_kb", now},
                                {"heap_kb", heap},
                                {"live_objects", live},
                                {"won", wins_},
                                {"lost", losses_}});
}

} // namespace app
