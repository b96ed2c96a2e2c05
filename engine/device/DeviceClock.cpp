/*
 * Reads the time from the system clock and zone offsets from the C library; a manual clock with a
 * fixed offset skips the zone lookup.
 */
#include "engine/device/DeviceClock.h"

#include <chrono>
#include <ctime>

namespace engine {

std::int64_t SystemLocalOffsetSeconds(std::int64_t utcSeconds) {
    std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    // A null result means the time could not be converted, and the offset falls back to 0, as for
    // UTC.
    if (localtime_r(&t, &local) == nullptr) {
        return 0;
    }
    return static_cast<std::int64_t>(local.tm_gmtoff);
}

double SystemClock::UtcNow() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::LocalOffsetSeconds(std::int64_t utcSeconds) const {
    return SystemLocalOffsetSeconds(utcSeconds);
}

std::int64_t ManualClock::LocalOffsetSeconds(std::int64_t utcSeconds) const {
    return fixedOffset_ ? *fixedOffset_ : SystemLocalOffsetSeconds(utcSeconds);
}

} // namespace engine
