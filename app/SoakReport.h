#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>

namespace app {

class GameHost;

// The figures of a long run (--soak-report N): every N finished levels one line on `out` and a
// "soak" trace record with the levels, game and wall seconds, how many times faster than real
// time the run is, the peak and the present memory of the process, the heap in use, the live
// engine objects and the levels won and lost so far.
// A finished level is one scene reload (the win and lose screens reload the scene), and the
// figures are taken when the new scene is built, so that each is measured at the same point of
// a level. Finish prints the totals once the run is over.
class SoakReport {
public:
    SoakReport(GameHost& host, int everyLevels, std::ostream& out);
    ~SoakReport();
    SoakReport(const SoakReport&) = delete;
    SoakReport& operator=(const SoakReport&) = delete;

    void Finish();

private:
    void Report(const char* what);

    GameHost& host_;
    int everyLevels_;
    std::ostream& out_;
    std::chrono::steady_clock::time_point started_;
    int listener_ = 0;
    int loads_ = 0;
    // Win and lose screens shown so far.
    int wins_ = 0;
    int losses_ = 0;
};

} // namespace app
