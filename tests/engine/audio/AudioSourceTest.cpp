#include "engine/audio/AudioSource.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/data/LoadError.h"
#include "engine/data/Resources.h"
#include "engine/trace/Trace.h"
#include "tests/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;

// WAV numbers are little-endian, so the lowest byte goes first: 8000 is 0x1F40 and is written as
// 40 1F 00 00.
void Put32(std::ofstream& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    }
}
void Put16(std::ofstream& out, std::uint16_t v) {
    out.put(static_cast<char>(v & 0xff));
    out.put(static_cast<char>(v >> 8));
}

// A silent 16-bit PCM WAV file of `seconds` at 8000 samples per second, with an extra chunk
// before the data, as some editors write.
void WriteWav(const fs::path& file, double seconds, int channels = 1) {
    const std::uint32_t rate = 8000;
    auto frames = static_cast<std::uint32_t>(seconds * rate);
    // Two bytes per sample and channel. The 1.5 s mono file has 12000 frames and 24000 bytes, the
    // 0.25 s stereo file 2000 frames and 8000 bytes.
    std::uint32_t data = frames * 2u * static_cast<std::uint32_t>(channels);
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size counts everything after this field: 36 bytes for the form name, the format
    // chunk and the data header, 12 for the LIST chunk, then the samples.
    Put32(out, 36 + 12 + data);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<std::uint16_t>(channels));
    Put32(out, rate);
    // Bytes per second. Together with the block size below it must agree with the channel count,
    // or a reader that divides by it gets the wrong length.
    Put32(out, rate * 2u * static_cast<std::uint32_t>(channels));
    Put16(out, static_cast<std::uint16_t>(2 * channels));
    Put16(out, 16);
    out.write("LIST", 4);
    Put32(out, 4);
    out.write("INFO", 4);
    out.write("data", 4);
    Put32(out, data);
    out.write(std::string(data, '\0').data(), data);
}

// A mono IMA ADPCM WAV file of `blocks` blocks of 256 bytes (505 samples each) at 22050 samples
// per second, with a fact chunk of `factFrames` samples when given (the padding of the last block
// is not counted there).
void WriteAdpcmWav(const fs::path& file, std::uint32_t blocks, std::optional<std::uint32_t> factFrames) {
    const std::uint32_t rate = 22050;
    const std::uint32_t data = blocks * 256u;
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    Put32(out, 4 + 28 + (factFrames ? 12 : 0) + 8 + data);
    out.write("WAVEfmt ", 8);
    Put32(out, 20);
    Put16(out, 0x11);
    Put16(out, 1);
    Put32(out, rate);
    Put32(out, rate * 256u / 505u);
    Put16(out, 256);
    Put16(out, 4);
    Put16(out, 2);   // extra bytes: the samples per block
    Put16(out, 505); // samples per block
    if (factFrames) {
        out.write("fact", 4);
        Put32(out, 4);
        Put32(out, *factFrames);
    }
    out.write("data", 4);
    Put32(out, data);
    out.write(std::string(data, '\0').data(), data);
}

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        fs::create_directories(root / "Sound");
        WriteWav(root / "Sound/beep.wav", 1.5);
        WriteWav(root / "Sound/stereo.wav", 0.25, 2);
        std::ofstream(root / "Sound/broken.wav") << "not a sound";
        traceListener = trace.AddListener([this](const engine::Trace::Record& r) {
            if (r["kind"] == "sound") {
                sounds.push_back(r["clip"].get<std::string>());
            }
        });
        // The trace is given a pointer to the scene's clock, so its records carry game time.
        trace.SetTime(&scene.time());
    }

    void Seconds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
            scene.RunFrame(kFrame);
        }
    }

    // The order of these members matters: the root path comes from the scratch folder and the
    // resources from the root. The scene is declared after the services, so it is destroyed while
    // they are still registered.
    ScratchFolder scratch{"shamble-audio"};
    fs::path root = scratch.path();
    engine::Resources resources{root};
    engine::SilentAudioDevice device;
    engine::Trace trace;
    engine::Service<engine::Resources>::Scoped resourcesScope{resources};
    engine::Service<engine::AudioDevice>::Scoped deviceScope{device};
    engine::Service<engine::Trace>::Scoped traceScope{trace};
    engine::Scene scene;
    int traceListener = 0;
    std::vector<std::string> sounds;
};

TEST_F(AudioSourceTest, ClipLengthComesFromTheWavHeaderAndBadFilesAreNamed) {
    auto clip = engine::AudioClip::Load("Sound/beep");
    EXPECT_EQ(clip->name(), "beep");
    EXPECT_NEAR(clip->length(), 1.5, 1e-9);
    EXPECT_NEAR(engine::AudioClip::Load("Sound/stereo")->length(), 0.25, 1e-9);
    // While the first clip is held, loading the same path again yields the same object.
    EXPECT_EQ(engine::AudioClip::Load("Sound/beep").get(), clip.get());
    try {
        engine::AudioClip::Load("Sound/broken");
        FAIL() << "a file that is not a WAV file loaded";
    } catch (const engine::LoadError& error) {
        EXPECT_NE(std::string(error.what()).find("Sound/broken.wav"), std::string::npos) << error.what();
    }
    EXPECT_THROW(engine::AudioClip::Load("Sound/missing"), engine::LoadError);
}

// The web build's clips are IMA ADPCM: they last as long as their fact chunk says (the desktop's
// PCM clip of the same sound), the padding of the last block aside; without one, whole blocks.
TEST_F(AudioSourceTest, AnAdpcmClipLastsAsLongAsItsFactChunkSays) {
    WriteAdpcmWav(root / "Sound/packed.wav", 4, 2000);
    WriteAdpcmWav(root / "Sound/nofact.wav", 4, std::nullopt);
    EXPECT_NEAR(engine::AudioClip::Load("Sound/packed")->length(), 2000.0 / 22050.0, 1e-12);
    EXPECT_NEAR(engine::AudioClip::Load("Sound/nofact")->length(), 4.0 * 505.0 / 22050.0, 1e-12);
}

TEST_F(AudioSourceTest, PlayTracesAndStartsAVoiceThatEndsWithTheClipOrTheSource) {
    auto* source = scene.CreateObject("Emitter").AddComponent<engine::AudioSource>();
    source->SetClip(engine::AudioClip::Load("Sound/beep"));
    source->volume = 0.5f;
    source->Play();
    ASSERT_EQ(device.voices().size(), 1u);
    EXPECT_EQ(device.voices()[0].clip, "beep");
    EXPECT_EQ(device.voices()[0].volume, 0.5f);
    EXPECT_EQ(sounds, std::vector<std::string>{"beep"});
    // The clip lasts 1.5 s: after 1.4 s it must still play, and after 1.6 s it must have ended.
    Seconds(1.4);
    EXPECT_TRUE(source->isPlaying());
    Seconds(0.2);
    EXPECT_FALSE(source->isPlaying());

    source->Play();
    source->SetEnabled(false);
    // The voice that ended stays in the device's list, so the second play is entry 1.
    EXPECT_TRUE(device.voices()[1].stopped);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DelayedPlayStartsItsVoiceAfterTheDelayInGameTime) {
    auto* source = scene.CreateObject("Emitter").AddComponent<engine::AudioSource>();
    source->SetClip(engine::AudioClip::Load("Sound/beep"));
    source->PlayDelayed(0.5);
    // The trace entry is made when the play is asked for, not when the voice starts, and the
    // source counts as playing during the wait.
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_TRUE(device.voices().empty());
    EXPECT_TRUE(source->isPlaying());
    // 27 frames reach 0.45 s, short of the delay; six more reach 0.55 s and pass it.
    Seconds(0.45);
    EXPECT_TRUE(device.voices().empty());
    Seconds(0.1);
    EXPECT_EQ(device.voices().size(), 1u);
    // Without a clip nothing plays and nothing is traced.
    auto* empty = scene.CreateObject("Empty").AddComponent<engine::AudioSource>();
    empty->Play();
    EXPECT_EQ(sounds.size(), 1u);
}

// A long headless run plays sounds for hours: the silent device keeps its last plays only, and
// its voice ids still count on, so a stop reaches the voice it names.
TEST_F(AudioSourceTest, TheSilentDeviceKeepsItsLastPlaysOnly) {
    auto clip = engine::AudioClip::Load("Sound/beep");
    engine::VoiceId last = 0;
    for (int i = 0; i < 5000; ++i) {
        engine::VoiceId voice = device.Start(*clip, 1.0f, 1.0f, i == 4999);
        EXPECT_EQ(voice, last + 1);
        last = voice;
    }
    ASSERT_LE(device.voices().size(), engine::SilentAudioDevice::kMaxKept);
    EXPECT_TRUE(device.voices().back().loop);
    device.Stop(1); // long dropped: nothing happens
    device.Stop(last);
    EXPECT_TRUE(device.voices().back().stopped);
    EXPECT_FALSE(device.voices().front().stopped);
}

} // namespace
