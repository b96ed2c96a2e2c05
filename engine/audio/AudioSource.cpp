/*
 * Plays one clip and keeps its own account of when the sound ends, so isPlaying works even without
 * a device. Play and PlayDelayed first call Stop, which clears a pending delay, the voice and the
 * end time, then start the voice at once or through a routine.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/GameObject.h"
#include "engine/core/Service.h"
#include "engine/time/Time.h"
#include "engine/trace/Trace.h"

namespace engine {

void AudioSource::Describe(FieldTable& table) {
    table.String("clip", &AudioSource::clipPath).Optional();
    table.Float("volume", &AudioSource::volume).Optional();
    table.Float("pitch", &AudioSource::pitch).Optional();
    table.Bool("loop", &AudioSource::loop).Optional();
    table.Bool("playOnAwake", &AudioSource::playOnAwake).Optional();
}

void AudioSource::OnCreate() {
    // A clip already set by code takes precedence over clipPath.
    if (!clip_ && !clipPath.empty()) {
        clip_ = AudioClip::Load(clipPath);
    }
}

void AudioSource::OnStart() {
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Play() {
    Stop();
    if (!clip_) {
        return;
    }
    TraceEvent("sound", {TraceField::Text("clip", clip_->name())});
    StartVoice();
}

void AudioSource::PlayDelayed(double delay) {
    Stop();
    if (!clip_) {
        return;
    }
    TraceEvent("sound", {TraceField::Text("clip", clip_->name())});
    if (delay <= 0.0) {
        StartVoice();
        return;
    }
    waiting_ = true;
    delayed_ = StartRoutine(DelayedStart(delay));
}

Routine AudioSource::DelayedStart(double delay) {
    co_await WaitForSeconds(delay);
    // Cleared first, so that a later Stop does not try to stop this finished routine.
    waiting_ = false;
    StartVoice();
}

void AudioSource::StartVoice() {
    if (AudioDevice* device = Service<AudioDevice>::TryGet()) {
        voice_ = device->Start(*clip_, volume, pitch, loop);
    }
    // A 3 s clip at pitch 2 ends after 1.5 s.
    double length = pitch > 0.0f ? clip_->length() / pitch : clip_->length();
    endsAt_ = time().time + length;
}

void AudioSource::Stop() {
    if (waiting_) {
        StopRoutine(delayed_);
        waiting_ = false;
    }
    // endsAt_ is still negative while a delay is pending, so cancelling a loop that never began
    // writes no stop entry.
    if (loop && endsAt_ >= 0.0 && clip_) {
        // A loop has no end of its own: its stop is the moment it falls silent.
        TraceEvent("sound_stop", {TraceField::Text("clip", clip_->name())});
    }
    if (voice_ != 0) {
        if (AudioDevice* device = Service<AudioDevice>::TryGet()) {
            device->Stop(voice_);
        }
        voice_ = 0;
    }
    endsAt_ = -1.0;
}

bool AudioSource::isPlaying() const {
    if (waiting_) {
        return true;
    }
    if (endsAt_ < 0.0) {
        return false;
    }
    return loop || time().time < endsAt_;
}

} // namespace engine
