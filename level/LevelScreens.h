#pragma once

#include <functional>

namespace game {

// The level run's two ways out: the win screen after the finish and the lose screen when the
// crowd runs out. The game scene's screens install the pushes as the scene is built and remove
// them as it ends (ui/screens/LevelScreenHooks); without them (a scene with no screens, tests of
// the level run alone) a request only counts.
class LevelScreens {
public:
    static void PushWinScreen();
    static void PushLoseScreen();

    static void SetHandlers(std::function<void()> win, std::function<void()> lose) {
        winHandler_ = std::move(win);
        loseHandler_ = std::move(lose);
    }
    static void ClearHandlers() { SetHandlers(nullptr, nullptr); }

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
