/*
 * Finds the first haptic device that can rumble and holds it, along with SDL's haptic subsystem,
 * until the destructor closes the device and then the subsystem.
 */
#include "engine/platform/SdlHapticDevice.h"

#include <algorithm>

#include <SDL.h>

namespace engine {

std::unique_ptr<SdlHapticDevice> SdlHapticDevice::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        error = std::string("no haptic subsystem: ") + SDL_GetError();
        return nullptr;
    }
    for (int index = 0; index < SDL_NumHaptics(); ++index) {
        SDL_Haptic* haptic = SDL_HapticOpen(index);
        if (haptic == nullptr) {
            continue;
        }
        // Support is not enough: SDL_HapticRumblePlay needs the rumble initialised first, so a
        // device that fails either test is closed and the next one tried.
        if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
            return std::unique_ptr<SdlHapticDevice>(new SdlHapticDevice(haptic));
        }
        SDL_HapticClose(haptic);
    }
    error = "no haptic device with rumble";
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return nullptr;
}

SdlHapticDevice::~SdlHapticDevice() {
    SDL_HapticClose(haptic_);
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHapticDevice::Pulse(int milliseconds, int amplitude) {
    // Amplitude 0 counts as 1, and 128 gives a strength of about 0.5. The length is at least 1
    // millisecond, which keeps a negative one from becoming huge as a Uint32.
    float strength = static_cast<float>(std::clamp(amplitude, 1, 255)) / 255.0f;
    SDL_HapticRumblePlay(haptic_, strength, static_cast<Uint32>(std::max(milliseconds, 1)));
}

} // namespace engine
