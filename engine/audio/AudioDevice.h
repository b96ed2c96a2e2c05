#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

// One sounding clip on the device; 0 is no voice.
using VoiceId = std::uint64_t;

// The sound output of the device, reached through Service<AudioDevice>. The platform layer
// installs one that mixes through SDL2_mixer where there is a sound device; otherwise the
// silent device below stands in (headless runs, CI), so that every play still happens in the
// game's logic and is written to the trace by the audio source that asks for it.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts the clip now. volume [Limit: 0..1], pitch [Limit: > 0; back ends that cannot
    // change pitch play at 1], loop: until stopped.
    virtual VoiceId Start(const AudioClip& clip, float volume, float pitch, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    // Silences every voice, playing or still to start, or lets them be heard again; they play on
    // either way (the window muted while it has no focus). Nothing here: a silent device is.
    virtual void SetMuted(bool /*muted*/) {}
};

// A device with no output that keeps what it was asked to play, in order: the last kMaxKept
// plays at most (a long headless run plays sounds for hours), the oldest half dropped when full.
// Voice ids go on counting across the drops.
class SilentAudioDevice final : public AudioDevice {
public:
    static constexpr std::size_t kMaxKept = 1024;

    struct Entry {
        std::string clip; // the clip's name
        float volume;
        float pitch;
        bool loop;
        bool stopped = false;
    };

    VoiceId Start(const AudioClip& clip, float volume, float pitch, bool loop) override;
    void Stop(VoiceId voice) override;

    const std::vector<Entry>& voices() const { return voices_; }

private:
    std::vector<Entry> voices_;
    // The voice id of voices_[0].
    VoiceId first_ = 1;
};

} // namespace engine
