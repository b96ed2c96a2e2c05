#pragma once

#include <cstdint>
#include <optional>

namespace engine {

// The device clock: the one source of time of day for the game (offline earnings, login streaks,
// date labels). Game time (frames) is a separate thing, see Time.
class DeviceClock {
public:
    virtual ~DeviceClock() = default;

    // Now, in seconds since 1970-01-01 00:00:00 UTC, with the fraction of a second.
    virtual double UtcNow() const = 0;

    // The local time zone's offset from UTC, in seconds (local = UTC + offset), at the moment
    // utcSeconds; it varies over the year where daylight saving time applies.
    virtual std::int64_t LocalOffsetSeconds(std::int64_t utcSeconds) const = 0;
};

// The offset of the process's time zone (the TZ environment, else the system's) at a moment.
std::int64_t SystemLocalOffsetSeconds(std::int64_t utcSeconds);

// The real wall clock in the process's time zone.
class SystemClock final : public DeviceClock {
public:
    double UtcNow() const override;
    std::int64_t LocalOffsetSeconds(std::int64_t utcSeconds) const override;
};

// A clock that moves only when told to: headless runs set it from --clock, advance it with the
// game time of every frame and move it with the script's `clock` command; tests set it directly.
// Without a fixed offset it uses the process's time zone rules.
class ManualClock final : public DeviceClock {
public:
    explicit ManualClock(double utcSeconds = 0.0, std::optional<std::int64_t> fixedOffsetSeconds = {})
        : now_(utcSeconds), fixedOffset_(fixedOffsetSeconds) {}

    double UtcNow() const override { return now_; }
    std::int64_t LocalOffsetSeconds(std::int64_t utcSeconds) const override;

    void Set(double utcSeconds) { now_ = utcSeconds; }
    void Advance(double seconds) { now_ += seconds; }
    void SetFixedOffset(std::optional<std::int64_t> offsetSeconds) { fixedOffset_ = offsetSeconds; }

private:
    double now_;
    std::optional<std::int64_t> fixedOffset_;
};

} // namespace engine
