#pragma once

#include <functional>

#include "level/LoseCause.h"

namespace game {

// The level run's two ways out: the win screen after the finish and the lose screen when the
// crowd runs out. The game scene's screens install the pushes as the scene is built and remove
// them as it ends (ui/screens/LevelScreenHooks); without them (a scene with no screens, tests of
// the level run alone) a request only counts.
class LevelScreens {
public:
    static void PushWinScreen();
    // Records why the level was lost (the lose screen says it), then opens the lose screen.
    static void PushLoseScreen(LoseCause cause);
    // The cause of the latest lose request; Gunmen before any.
    static LoseCause loseCause() { return loseCause_; }

    static void SetHandlers(std::function<void()> win, std::function<void()> lose) {
        winHandler_ = std::move(win);
        loseHandler_ = std::move(lose);
    }
    static void ClearHandlers() { SetHandlers(nullptr, nullptr); }

    static int winRequests() { return winRequests_; }
    static int loseRequests() { return loseRequests_; }
    static void ResetCounts() {
        winRequests_ = loseRequests_ = 0;
        loseCause_ = LoseCause::Gunmen;
    }

private:
    static inline std::function<void()> winHandler_;
    static inline std::function<void()> loseHandler_;
    static inline int winRequests_ = 0;
    static inline int loseRequests_ = 0;
    static inline LoseCause loseCause_ = LoseCause::Gunmen;
};

} // namespace game
