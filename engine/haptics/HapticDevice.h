#pragma once

#include <vector>

namespace engine {

// The vibration motor of the device. The platform layer installs one that rumbles through SDL
// where the device has a motor; otherwise the recording device below stands in (headless runs,
// CI, desktops without a motor), so that every pulse is still observable.
class HapticDevice {
public:
    virtual ~HapticDevice() = default;
    // One pulse of `milliseconds` at `amplitude` (1 to 255). [Limit: ms > 0]
    virtual void Pulse(int milliseconds, int amplitude) = 0;
};

// Keeps the pulses it was asked for, in order.
class RecordingHapticDevice final : public HapticDevice {
public:
    struct Entry {
        int milliseconds;
        int amplitude;
    };
    void Pulse(int milliseconds, int amplitude) override { pulses_.push_back({milliseconds, amplitude}); }
    const std::vector<Entry>& pulses() const { return pulses_; }

private:
    std::vector<Entry> pulses_;
};

} // namespace engine
