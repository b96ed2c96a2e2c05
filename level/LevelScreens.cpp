/*
 * Each push counts its request first, then calls the matching handler if one is installed.
 */
#include "level/LevelScreens.h"

namespace game {

void LevelScreens::PushWinScreen() {
    ++winRequests_;
    if (winHandler_) {
        winHandler_();
    }
}

void LevelScreens::PushLoseScreen() {
    ++loseRequests_;
    if (loseHandler_) {
        loseHandler_();
    }
}

} // namespace game
