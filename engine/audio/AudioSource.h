#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"

namespace engine {

// Plays one clip at its object's place on the installed AudioDevice. Every play it starts (at
// once or after a delay) writes a `sound` entry with the clip's name to the trace, at the moment
// it is asked for, whatever the device. A looping play that is stopped (by Stop, a new play, or the
// source being disabled or destroyed) writes a `sound_stop` entry with the clip's name. The voice stops when
// the source is disabled or destroyed, so sounds end with their emitter and with the scene.
class AudioSource : public Component {
public:
    std::string clipPath; ///< resource path of the clip set in data ("Sound/getCoin"); may be empty
    float volume = 1.0f;  ///< [Limit: 0..1]
    float pitch = 1.0f;   ///< [Limit: > 0]
    bool loop = false;    ///< play until stopped
    bool playOnAwake = false;

    static void Describe(FieldTable& table);

    // The clip to play; set from clipPath when the source is created, or by code.
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }

    // Starts the clip now (stopping the source's previous voice); without a clip, nothing.
    void Play();
    // Starts the clip `delay` seconds of game time from now. [Limit: >= 0]
    void PlayDelayed(double delay);
    void Stop();
    // Between a play and the end of its clip (for ever when looping), or waiting for a delay.
    bool isPlaying() const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDisable() override;

private:
    void StartVoice();
    Routine DelayedStart(double delay);

    std::shared_ptr<const AudioClip> clip_;
    VoiceId voice_ = 0;
    // Game time at which the current play ends; negative when not playing.
    double endsAt_ = -1.0;
    bool waiting_ = false;
    RoutineId delayed_;
};

} // namespace engine
