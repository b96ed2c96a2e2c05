/*
 * Plays sounds and vibrations through the game's helpers against a silent sound device and a
 * recording motor, and checks what reaches them as the sound and vibration switches change. The
 * fixture installs its own services before the scene exists, so the code under test finds them
 * without being handed them. A sound can be seen in three places: as an emitter object among the
 * scene's roots, as a voice on the device and as a "sound" record in the trace. The emitter goes
 * away after its clip, while voices and records stay, so their counts are running totals over a
 * test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/data/Resources.h"
#include "engine/haptics/HapticDevice.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/trace/Trace.h"
#include "feedback/HapticsManager.h"
#include "feedback/MyAudioHelper.h"
#include "progress/Constants.h"

namespace game::test {
namespace {

// Seconds turns a time into frames with the same rate of 60, so the two must change together.
constexpr float kFrame = 1.0f / 60.0f;

// A scene with the sound player holding the shipped clips, a fresh store, the silent sound
// device, the recording vibration motor and a trace whose records the test reads.
class FeedbackTest : public ::testing::Test {
protected:
    FeedbackTest() {
        trace.SetTime(&scene.time());
        trace.AddListener([this](const engine::Trace::Record& r) { records.push_back(r); });
        engine::GameObject& object = scene.CreateObject("AudioHelper");
        // Held inactive until the clip fields are filled, so that activation finds them set.
        object.SetActive(false);
        audio = object.AddComponent<MyAudioHelper>();
        audio->getCoin = "Sound/getCoin";
        audio->clickUpgrade = "Sound/clickUpgrade";
        object.SetActive(true);
    }

    int Emitters(const std::string& name) const {
        int count = 0;
        for (const engine::Transform* root : scene.roots()) {
            // Looks at root objects alone, so a source parented to a carrier is not counted. An
            // object marked for destruction may still be listed, hence the second test.
            count += root->gameObject().name() == name && !root->gameObject().IsDestroying() ? 1 : 0;
        }
        return count;
    }
    int Count(const std::string& kind) const {
        int count = 0;
        for (const auto& r : records) {
            count += r["kind"] == kind ? 1 : 0;
        }
        return count;
    }
    void Seconds(double seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.1 s gives 6.5, cut to 6 frames, and 0.05 s
        // gives 3.5, cut to 3.
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
            scene.RunFrame(kFrame);
        }
    }

    // The order of these members matters. Each service is built before the scope that installs it,
    // and the scene comes after them, so it is destroyed first, while its objects can still reach
    // the services.
    engine::MemoryPrefs prefs;
    engine::Resources resources{std::string(SHAMBLE_SOURCE_DIR) + "/assets"};
    engine::SilentAudioDevice device;
    engine::RecordingHapticDevice motor;
    engine::Trace trace;
    engine::Service<engine::Prefs>::Scoped prefsScope{prefs};
    engine::Service<engine::Resources>::Scoped resourcesScope{resources};
    engine::Service<engine::AudioDevice>::Scoped deviceScope{device};
    engine::Service<engine::HapticDevice>::Scoped motorScope{motor};
    engine::Service<engine::Trace>::Scoped traceScope{trace};
    // Before the scene: a loop still playing at the end traces its stop as the scene goes.
    std::vector<engine::Trace::Record> records;
    engine::Scene scene;
    // Owned by its object in the scene; this is just a handle to it.
    MyAudioHelper* audio = nullptr;
};

TEST_F(FeedbackTest, TheSoundSwitchIsReadAtEveryPlay) {
    EXPECT_EQ(MyAudioHelper::instance(), audio);
    Constants::SetUseAudio(false);
    audio->PlayGetCoinAudio();
    EXPECT_EQ(Emitters("Audio: getCoin"), 0);
    EXPECT_EQ(Count("sound"), 0);
    EXPECT_TRUE(device.voices().empty());

    Constants::SetUseAudio(true);
    audio->PlayGetCoinAudio();
    // A second coin in the same frame sounds as well, since this clip has no gap between starts.
    audio->PlayGetCoinAudio();
    EXPECT_EQ(Emitters("Audio: getCoin"), 2);
    EXPECT_EQ(Count("sound"), 2);
    EXPECT_EQ(device.voices().size(), 2u);
    // A clip field left empty plays nothing.
    audio->PlayGetDiamondAudio();
    EXPECT_EQ(Count("sound"), 2);
}

// With a clip of length L, the plain emitter is gone by L + 0.05 s and the one delayed by 0.5 s by
// L + 0.55 s. The checks stand about 0.05 s, or three frames, to either side of the first end,
// which leaves room for frame rounding.
TEST_F(FeedbackTest, EmittersLiveForTheirClipAndTheDelayedOnesForTheDelayToo) {
    AudioClipPtr clip = engine::AudioClip::Load("Sound/getCoin");
    double length = clip->length();
    // Keeps the first wait, length - 0.05, well above zero.
    ASSERT_GT(length, 0.1);
    audio->PlayGetCoinAudio();
    audio->PlayDelay(clip, glm::vec3(0.0f), 0.5f);
    audio->PlayLoop(clip, glm::vec3(0.0f));
    EXPECT_EQ(Emitters("Audio: getCoin"), 3);
    Seconds(length - 0.05);
    EXPECT_EQ(Emitters("Audio: getCoin"), 3);
    Seconds(0.1);
    EXPECT_EQ(Emitters("Audio: getCoin"), 2);
    Seconds(0.5);
    EXPECT_EQ(Emitters("Audio: getCoin"), 1); // the loop stays
    // The delayed voice started last, after its delay; the loop started at once.
    ASSERT_EQ(device.voices().size(), 3u);
    EXPECT_TRUE(device.voices()[1].loop);
    EXPECT_FALSE(device.voices()[2].loop);
}

// Play with a clip and a transform hangs the source under that transform at no offset, and it
// returns a source even with the switch off. The switch is asked by the named methods such as
// PlayGetCoinAudio.
TEST_F(FeedbackTest, EmitterPlaysFollowTheirEmitterAndDoNotAskTheSwitch) {
    Constants::SetUseAudio(false);
    engine::GameObject& carrier = scene.CreateObject("Carrier");
    carrier.transform().SetPosition({3, 0, 4});
    engine::AudioSource* source = audio->Play(engine::AudioClip::Load("Sound/getCoin"), carrier.transform());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->transform().parent(), &carrier.transform());
    EXPECT_EQ(source->transform().position(), glm::vec3(3, 0, 4));
    // Without a clip the caller gets null, so the result needs a check before use.
    EXPECT_EQ(audio->Play(nullptr, glm::vec3(0.0f)), nullptr);
}

// A second helper with the music and a bursty clip; it becomes the instance.
MyAudioHelper& PlayHelper(engine::Scene& scene) {
    engine::GameObject& object = scene.CreateObject("PlayAudio");
    object.SetActive(false);
    auto* helper = object.AddComponent<MyAudioHelper>();
    helper->music = "Sound/music";
    helper->doorHit = "Sound/doorHit";
    helper->getCoin = "Sound/getCoin";
    object.SetActive(true);
    return *helper;
}

TEST_F(FeedbackTest, TheMusicLoopsFromTheFirstFrameWhileSoundIsOnAndStopsWithTheSwitch) {
    MyAudioHelper& helper = PlayHelper(scene);
    Seconds(0.1);
    engine::AudioSource* music = MyAudioHelper::musicSource();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->loop);
    helper.RefreshMusic(); // already playing: no second voice
    ASSERT_EQ(device.voices().size(), 1u);

    Constants::SetUseAudio(false);
    helper.RefreshMusic();
    // The static handle is cleared at once, but the emitter object needs frames to go, so its
    // count is checked after a short run.
    EXPECT_EQ(MyAudioHelper::musicSource(), nullptr);
    Seconds(0.1);
    EXPECT_EQ(Emitters("Audio: music"), 0);
    // The device keeps stopped voices in its list, so index 0 is still the first music voice, and
    // the size becomes 2 when the music starts again below.
    EXPECT_TRUE(device.voices()[0].stopped);
    EXPECT_EQ(Count("sound_stop"), 1); // the trace shows the music falling silent
    helper.RefreshMusic();             // still off: stays silent
    EXPECT_EQ(device.voices().size(), 1u);

    Constants::SetUseAudio(true);
    helper.RefreshMusic();
    EXPECT_NE(MyAudioHelper::musicSource(), nullptr);
    EXPECT_EQ(device.voices().size(), 2u);
    EXPECT_EQ(Count("sound"), 2);
}

TEST_F(FeedbackTest, ABurstOfOneClipOfPlayStartsOncePerGapWhileCoinsAllPlay) {
    MyAudioHelper& helper = PlayHelper(scene);
    // The helper's first frames pass with sound off, so its music does not start and the counts
    // below hold door hits and coins alone.
    Constants::SetUseAudio(false);
    Seconds(0.05);
    Constants::SetUseAudio(true);
    // Twenty members strike a door in one frame: one thump.
    for (int i = 0; i < 20; ++i) {
        helper.PlayDoorHitAudio();
    }
    EXPECT_EQ(Emitters("Audio: doorHit"), 1);
    Seconds(0.1);
    helper.PlayDoorHitAudio(); // inside the gap
    // The gap runs from the last hit that sounded. This brings the time to 0.2 s after the first
    // thump but just 0.1 s after the refused hit, so a refused hit that restarted the gap would
    // silence the next one.
    Seconds(0.1);
    helper.PlayDoorHitAudio(); // past it
    EXPECT_EQ(Count("sound"), 2);
    // A hit refused by the switch does not hold the next one back.
    Seconds(0.2);
    Constants::SetUseAudio(false);
    helper.PlayDoorHitAudio();
    Constants::SetUseAudio(true);
    helper.PlayDoorHitAudio();
    EXPECT_EQ(Count("sound"), 3);
    helper.PlayGetCoinAudio();
    helper.PlayGetCoinAudio();
    EXPECT_EQ(Count("sound"), 5);
}

TEST_F(FeedbackTest, TheVibrationSwitchIsReadAtEveryPulse) {
    HapticsManager::Vibrate(ImpactFeedback::Light); // a fresh store vibrates
    Constants::SetUseViber(false);
    HapticsManager::Vibrate(ImpactFeedback::Medium);
    Constants::SetUseViber(true);
    HapticsManager::Vibrate(ImpactFeedback::Heavy);
    // A value of 3 gives no pulse although the switch is on. With Medium refused by the switch,
    // two of the four calls reach the motor: Light as 20 ms at 40 and Heavy as 80 ms at 255.
    HapticsManager::Vibrate(static_cast<ImpactFeedback>(3));
    ASSERT_EQ(motor.pulses().size(), 2u);
    EXPECT_EQ(motor.pulses()[0].milliseconds, 20);
    EXPECT_EQ(motor.pulses()[0].amplitude, 40);
    EXPECT_EQ(motor.pulses()[1].milliseconds, 80);
    EXPECT_EQ(motor.pulses()[1].amplitude, 255);
    EXPECT_EQ(Count("haptic"), 2);
    // These two calls return false even with the vibration switch on.
    EXPECT_FALSE(HapticsManager::Impact(ImpactFeedback::Light));
    EXPECT_FALSE(HapticsManager::Notification(NotificationFeedback::Success));
}

} // namespace
} // namespace game::test
