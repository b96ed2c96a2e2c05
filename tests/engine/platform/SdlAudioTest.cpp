#include "engine/platform/SdlAudio.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "tests/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// SDL's "disk" driver mixes into a file instead of a sound card, so the mixer's real output can
// be read back without one.
TEST(SdlAudioTest, AClipPlaysIntoTheMixedOutputAndStopsOnRequest) {
    ScratchFolder scratch{"shamble-sdl-audio"};
    fs::path out = scratch.path() / "mix.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    std::string error;
    {
        std::unique_ptr<engine::SdlAudio> device = engine::SdlAudio::Open(error);
        if (!device) {
            ::unsetenv("SDL_AUDIODRIVER");
            GTEST_SKIP() << "no SDL audio here: " << error;
        }
        auto clip = engine::AudioClip::FromFile(fs::path(SHAMBLE_SOURCE_DIR) / "assets/Sound/getCoin.wav",
                                                "Sound/getCoin");
        engine::VoiceId voice = device->Start(*clip, 1.0f, 1.0f, false);
        EXPECT_NE(voice, 0u);
        // The disk driver consumes the mix at the real rate: give it the clip's length.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        device->Stop(voice);
        device->Stop(voice + 100); // an unknown voice is no error
    }
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    std::ifstream in(out, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    bool sound = false;
    for (char b : bytes) {
        sound = sound || b != 0;
    }
    EXPECT_TRUE(sound) << "the mix stayed silent";
}

// Muted (the window without the focus), the voices play on silently; unmuted, they are heard.
TEST(SdlAudioTest, AMutedDevicePlaysOnSilently) {
    ScratchFolder scratch{"shamble-sdl-audio"};
    fs::path out = scratch.path() / "mix.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    std::string error;
    std::uintmax_t mutedBytes = 0;
    {
        std::unique_ptr<engine::SdlAudio> device = engine::SdlAudio::Open(error);
        if (!device) {
            ::unsetenv("SDL_AUDIODRIVER");
            GTEST_SKIP() << "no SDL audio here: " << error;
        }
        auto clip = engine::AudioClip::FromFile(fs::path(SHAMBLE_SOURCE_DIR) / "assets/Sound/getCoin.wav",
                                                "Sound/getCoin");
        device->SetMuted(true);
        engine::VoiceId voice = device->Start(*clip, 1.0f, 1.0f, true);
        EXPECT_NE(voice, 0u);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // What the file holds by now was mixed while muted (more may wait in its buffer).
        mutedBytes = fs::file_size(out);
        device->SetMuted(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    std::ifstream in(out, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(mutedBytes, 0u);
    ASSERT_GT(bytes.size(), mutedBytes);
    auto sounds = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (bytes[i] != 0) {
                return true;
            }
        }
        return false;
    };
    EXPECT_FALSE(sounds(0, mutedBytes)) << "the muted mix was heard";
    EXPECT_TRUE(sounds(mutedBytes, bytes.size())) << "the unmuted mix stayed silent";
}

} // namespace
