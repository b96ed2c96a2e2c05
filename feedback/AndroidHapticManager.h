#pragma once

namespace game {

// The key-press feedback of the Android view system. On every other platform there is no such
// feedback and HapticFeedback answers false.
class AndroidHapticManager {
public:
    static bool HapticFeedback();
};

} // namespace game
