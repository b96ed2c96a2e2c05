/*
 * Records plays instead of sounding them, turning voice ids into list positions by subtracting
 * first_.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/AudioClip.h"

namespace engine {

VoiceId SilentAudioDevice::Start(const AudioClip& clip, float volume, float pitch, bool loop) {
    if (voices_.size() >= kMaxKept) {
        const std::size_t dropped = kMaxKept / 2;
        voices_.erase(voices_.begin(), voices_.begin() + static_cast<std::ptrdiff_t>(dropped));
        // Dropping 512 of 1024 entries moves first_ from 1 to 513, so surviving ids still find
        // their entries.
        first_ += dropped;
    }
    voices_.push_back({clip.name(), volume, pitch, loop});
    return first_ + voices_.size() - 1;
}

void SilentAudioDevice::Stop(VoiceId voice) {
    if (voice >= first_ && voice < first_ + voices_.size()) {
        voices_[voice - first_].stopped = true;
    }
}

} // namespace engine
