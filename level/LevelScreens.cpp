/*
 * Each push updates its count, and a loss its cause, before the handler runs and may read them.
 */
#include "level/LevelScreens.h"

namespace game {

void LevelScreens::PushWinScreen() {
    ++winRequests_;
    if (winHandler_) {
        winHandler_();
    }
}

void LevelScreens::PushLoseScreen(LoseCause cause) {
    ++loseRequests_;
    loseCause_ = cause;
    if (loseHandler_) {
        loseHandler_();
    }
}

} // namespace game
