#pragma once

#include <cstdint>
#include <memory>

namespace game {

// The key-press feedback of the Android view system ("performHapticFeedback" with the constant
// "VIRTUAL_KEY" of "android.view.HapticFeedbackConstants"). The feedback object is made on the
// first request and kept for the life of the process. This build runs on desktops and headless,
// where there is no Android view: the object finds none and every request answers false.
class AndroidHapticManager {
public:
    // Makes the feedback object if there is none, then returns its Execute().
    static bool HapticFeedback();

    class HapticFeedbackManager {
    public:
        // Reads the key constant and finds the engine's root view of the current activity.
        HapticFeedbackManager();
        // Asks the view for the key-press feedback; true when it was performed.
        bool Execute() const;

        // The value of "VIRTUAL_KEY"; 0 where there is no Android view system.
        std::int32_t HapticFeedbackConstantsKey = 0;
        // The engine's root view; null off Android.
        void* playerView = nullptr;
    };

private:
    static inline std::unique_ptr<HapticFeedbackManager> mHapticFeedbackManager;
};

} // namespace game
