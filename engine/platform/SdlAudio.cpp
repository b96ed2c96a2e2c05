/*
 * Plays clips through SDL_mixer: opening chooses the drivers, starts SDL's audio and then the
 * mixer, and each start puts a clip's chunk, cached by file path, on a free mixer channel.
 * channelVoice_ ties channels to voice numbers, with 0 for no voice, and stopping a voice searches
 * it. The destructor halts playback and frees the chunks before it closes the mixer and SDL's
 * audio.
 */
#include "engine/platform/SdlAudio.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"

namespace engine {
namespace {
// Enough channels for every coin and click the screens can start within one clip's length.
constexpr int kChannels = 32;
} // namespace

std::string SdlAudio::DriverOrder(bool hasCard) {
    return hasCard ? "pipewire,pulseaudio,alsa" : "pipewire,pulseaudio";
}

#ifndef __EMSCRIPTEN__
namespace {
// Whether ALSA lists a sound card (/proc/asound/cards holds a line per card, or a line saying
// there is none, or is missing).
bool HasSoundCard() {
    std::ifstream cards("/proc/asound/cards");
    std::string line;
    while (std::getline(cards, line)) {
        // Card lines begin with an index after optional spaces, so " 0 [" counts as a card and
        // "---" does not; a missing file gives no lines and so false.
        std::size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos && std::isdigit(static_cast<unsigned char>(line[first])) != 0) {
            return true;
        }
    }
    return false;
}
} // namespace
#endif

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string& error) {
#ifndef __EMSCRIPTEN__
    const char* chosen = std::getenv("SDL_AUDIODRIVER");
    std::string drivers;
    // An empty variable counts as unset.
    if (chosen == nullptr || *chosen == '\0') {
        drivers = DriverOrder(HasSoundCard());
        SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
    }
#endif
    int started = SDL_InitSubSystem(SDL_INIT_AUDIO);
    // The list is needed only while the subsystem starts, so the hint is cleared whether or not
    // that worked.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, nullptr);
    if (started != 0) {
        error = std::string("no audio subsystem: ") + SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("no sound device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudio> device(new SdlAudio());
    // Sized by the number of channels the mixer really allocated, which Start checks its channel
    // against.
    device->channelVoice_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kChannels)), 0);
    return device;
}

SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_) {
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::Chunk(const AudioClip& clip) {
    std::string file = clip.file().string();
    if (auto it = chunks_.find(file); it != chunks_.end()) {
        return it->second;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (chunk == nullptr) {
        LogLine("SdlAudio: cannot load " + clip.resourcePath() + ".wav: " + Mix_GetError());
    }
    // A failed load is stored too, as null, so a bad file is logged once and not read again at
    // each Start.
    chunks_.emplace(file, chunk);
    return chunk;
}

VoiceId SdlAudio::Start(const AudioClip& clip, float volume, float /*pitch*/, bool loop) {
    Mix_Chunk* chunk = Chunk(clip);
    if (chunk == nullptr) {
        return 0;
    }
    // Channel -1 asks for any free one, and the call gives -1 when all are busy; a loop count of
    // -1 repeats without end, 0 plays once.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || static_cast<std::size_t>(channel) >= channelVoice_.size()) {
        return 0;
    }
    // A channel keeps its volume from the clip before, so each start sets it: 0.5 of 128 gives 64.
    Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    VoiceId voice = nextVoice_++;
    // Overwriting the slot makes the channel's earlier voice number stale, so stopping that one
    // cannot cut off this clip.
    channelVoice_[static_cast<std::size_t>(channel)] = voice;
    return voice;
}

void SdlAudio::SetMuted(bool muted) {
    Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

void SdlAudio::Stop(VoiceId voice) {
    for (std::size_t channel = 0; channel < channelVoice_.size(); ++channel) {
        if (channelVoice_[channel] == voice) {
            Mix_HaltChannel(static_cast<int>(channel));
            channelVoice_[channel] = 0;
        }
    }
}

} // namespace engine
