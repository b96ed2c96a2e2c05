#include "feedback/AndroidHapticManager.h"

namespace game {

bool AndroidHapticManager::HapticFeedback() {
    // Only an Android build has a view to ask; this build runs on desktops and headless.
    return false;
}

} // namespace game
