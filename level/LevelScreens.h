#pragma once

#include <functional>

namespace game {

// The level run's two ways out: the win screen after the finish and the lose screen when the
// crowd runs out. The screen framework installs the pushes; until it does (tests of the level
// run alone) a request only counts.
class LevelScreens {
public:
    static void PushWinScreen();
    static void PushLoseScreen();

    static void SetWinHandler(std::function<void()> handler) { winHandler_ = std::move(handler); }
    static void SetLoseHandler(std::function<void()> handler) { loseHandler_ = std::move(handler); }

    static int winRequests() { return winRequests_; }
    static int loseRequests() { return loseRequests_; }
    static void ResetCounts() { winRequests_ = loseRequests_ = 0; }

private:
    static inline std::function<void()> winHandler_;
    static inline std::function<void()> loseHandler_;
    static inline int winRequests_ = 0;
    static inline int loseRequests_ = 0;
};

} // namespace game
