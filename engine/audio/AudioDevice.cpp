/*
 * Records each requested play; a voice's id is its index plus one, and entries are never removed,
 * so ids stay valid.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/AudioClip.h"

namespace engine {

VoiceId SilentAudioDevice::Start(const AudioClip& clip, float volume, float pitch, bool loop) {
    voices_.push_back({clip.name(), volume, pitch, loop});
    return voices_.size();
}

void SilentAudioDevice::Stop(VoiceId voice) {
    if (voice >= 1 && voice <= voices_.size()) {
        voices_[voice - 1].stopped = true;
    }
}

} // namespace engine
