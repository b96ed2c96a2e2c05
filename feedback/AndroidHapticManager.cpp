#include "feedback/AndroidHapticManager.h"

namespace game {

bool AndroidHapticManager::HapticFeedback() {
    if (!mHapticFeedbackManager) {
        mHapticFeedbackManager = std::make_unique<HapticFeedbackManager>();
    }
    return mHapticFeedbackManager->Execute();
}

// Only an Android build has a view to look up; here the key and the view stay empty.
AndroidHapticManager::HapticFeedbackManager::HapticFeedbackManager() = default;

bool AndroidHapticManager::HapticFeedbackManager::Execute() const {
    return playerView != nullptr;
}

} // namespace game
