#pragma once

#include <cstddef>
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

// Keeps the pulses it was asked for, in order: the last kMaxKept at most (a long headless run
// pulses for hours, dozens of times a level), the oldest half dropped when full. `count` goes on
// counting across the drops.
class RecordingHapticDevice final : public HapticDevice {
public:
    static constexpr std::size_t kMaxKept = 1024;

    struct Entry {
        int milliseconds;
        int amplitude;
    };
    void Pulse(int milliseconds, int amplitude) override {
        if (pulses_.size() >= kMaxKept) {
            pulses_.erase(pulses_.begin(), pulses_.begin() + static_cast<std::ptrdiff_t>(kMaxKept / 2));
        }
        pulses_.push_back({milliseconds, amplitude});
        ++count_;
    }
    const std::vector<Entry>& pulses() const { return pulses_; }
    // Every pulse asked for so far, dropped ones included.
    std::size_t count() const { return count_; }

private:
    std::vector<Entry> pulses_;
    std::size_t count_ = 0;
};

} // namespace engine
