#pragma once

#include <memory>
#include <string>

#include "engine/haptics/HapticDevice.h"

struct _SDL_Haptic;

namespace engine {

// The vibration motor through SDL's haptic rumble: a pulse of a length and an amplitude
// (1 to 255, as a rumble strength of amplitude / 255). Opened by the program where SDL finds a
// haptic device with rumble; otherwise the program keeps the recording device.
class SdlHapticDevice final : public HapticDevice {
public:
    // The first haptic device with rumble, or nullptr with the reason in `error`.
    static std::unique_ptr<SdlHapticDevice> Open(std::string& error);
    ~SdlHapticDevice() override;
    SdlHapticDevice(const SdlHapticDevice&) = delete;
    SdlHapticDevice& operator=(const SdlHapticDevice&) = delete;

    void Pulse(int milliseconds, int amplitude) override;

private:
    explicit SdlHapticDevice(_SDL_Haptic* haptic) : haptic_(haptic) {}
    _SDL_Haptic* haptic_;
};

} // namespace engine
