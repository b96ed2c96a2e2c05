#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace engine {

// The sound device through SDL2_mixer: each voice is a mixer channel playing a clip's samples,
// loaded from its WAV file on first use and kept. SDL2_mixer has no pitch control, so every
// voice plays at pitch 1. Opening it prints nothing of the sound libraries' own: only the
// drivers of DriverOrder are tried, unless SDL_AUDIODRIVER names others. Opened by the program where there is
// a sound device; headless runs and machines without one use SilentAudioDevice instead.
class SdlAudio final : public AudioDevice {
public:
    // The opened device, or nullptr with the reason in `error` (no sound device, no driver).
    static std::unique_ptr<SdlAudio> Open(std::string& error);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    VoiceId Start(const AudioClip& clip, float volume, float pitch, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetMuted(bool muted) override;

    // The drivers tried, in order, when the environment names none (SDL_AUDIODRIVER): the sound
    // servers, then ALSA only where the machine has a sound card (ALSA's library prints its own
    // lines on standard error when it has none). `hasCard` is whether it has one.
    static std::string DriverOrder(bool hasCard);

private:
    SdlAudio() = default;
    Mix_Chunk* Chunk(const AudioClip& clip);

    std::map<std::string, Mix_Chunk*> chunks_;
    // The voice that last started on each mixer channel.
    std::vector<VoiceId> channelVoice_;
    VoiceId nextVoice_ = 1;
};

} // namespace engine
