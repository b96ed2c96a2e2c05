#include "engine/haptics/HapticDevice.h"

#include <gtest/gtest.h>

namespace {

// A long headless run pulses for hours: the recording device keeps its last pulses only, in
// order, and still counts them all.
TEST(RecordingHapticDeviceTest, KeepsItsLastPulsesOnly) {
    engine::RecordingHapticDevice motor;
    constexpr int kPulses = 5000;
    for (int i = 1; i <= kPulses; ++i) {
        motor.Pulse(i, 1 + i % 255);
        ASSERT_LE(motor.pulses().size(), engine::RecordingHapticDevice::kMaxKept);
    }
    EXPECT_EQ(motor.count(), static_cast<std::size_t>(kPulses));
    ASSERT_GE(motor.pulses().size(), engine::RecordingHapticDevice::kMaxKept / 2);
    for (std::size_t i = 0; i < motor.pulses().size(); ++i) {
        int expected = kPulses - static_cast<int>(motor.pulses().size() - 1 - i);
        ASSERT_EQ(motor.pulses()[i].milliseconds, expected) << i;
    }
    EXPECT_EQ(motor.pulses().back().amplitude, 1 + kPulses % 255);
}

} // namespace
