/*
 * Builds a throwaway object with an AudioSource for each sound and schedules its destruction at
 * the moment of playing. The shorter Play overloads fill in volume and pitch 1 and end in the
 * four-argument forms, where the checks are made. MakeEmitter is the shared first step; the loop
 * alone gets no scheduled end.
 */
#include "feedback/BaseAudioController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "progress/Constants.h"

namespace game {

// Needs a non-null clip, since it reads the name at once; each caller checks first. The source
// comes back silent, so callers can set it up before starting it.
engine::AudioSource* BaseAudioController::MakeEmitter(const AudioClipPtr& clip, const glm::vec3& point) {
    engine::GameObject& emitter = scene().CreateObject("Audio: " + clip->name());
    emitter.transform().SetPosition(point);
    engine::AudioSource* source = emitter.AddComponent<engine::AudioSource>();
    source->SetClip(clip);
    return source;
}

engine::AudioSource* BaseAudioController::Play(const AudioClipPtr& clip, const glm::vec3& point) {
    return Play(clip, point, 1.0f, 1.0f);
}

engine::AudioSource* BaseAudioController::Play(const AudioClipPtr& clip, const glm::vec3& point,
                                               float volume) {
    return Play(clip, point, volume, 1.0f);
}

engine::AudioSource* BaseAudioController::Play(const AudioClipPtr& clip, const glm::vec3& point, float volume,
                                               float pitch) {
    // The switch is asked before anything is created, so a muted call leaves no object in the
    // scene.
    if (!Constants::IsUseAudio() || !clip) {
        return nullptr;
    }
    engine::AudioSource* source = MakeEmitter(clip, point);
    source->volume = volume;
    source->pitch = pitch;
    source->Play();
    // The returned source dies with its object after this time, so a caller that keeps it longer
    // needs a Ref rather than the bare pointer.
    scene().Destroy(source->gameObject(), clip->length());
    return source;
}

engine::AudioSource* BaseAudioController::Play(const AudioClipPtr& clip, engine::Transform& emitter) {
    return Play(clip, emitter, 1.0f, 1.0f);
}

engine::AudioSource* BaseAudioController::Play(const AudioClipPtr& clip, engine::Transform& emitter,
                                               float volume) {
    return Play(clip, emitter, volume, 1.0f);
}

engine::AudioSource* BaseAudioController::Play(const AudioClipPtr& clip, engine::Transform& emitter,
                                               float volume, float pitch) {
    if (!clip) {
        return nullptr;
    }
    engine::AudioSource* source = MakeEmitter(clip, emitter.position());
    source->transform().SetParent(&emitter, true);
    source->volume = volume;
    source->pitch = pitch;
    source->Play();
    scene().Destroy(source->gameObject(), clip->length());
    return source;
}

engine::AudioSource* BaseAudioController::PlayDelay(const AudioClipPtr& clip, const glm::vec3& point,
                                                    float delay) {
    if (!clip) {
        return nullptr;
    }
    engine::AudioSource* source = MakeEmitter(clip, point);
    source->PlayDelayed(delay);
    // The wait counts towards the lifetime: a 1.5 s clip delayed by 0.5 s is destroyed after 2 s,
    // not cut off at 1.5 s.
    scene().Destroy(source->gameObject(), clip->length() + delay);
    return source;
}

engine::AudioSource* BaseAudioController::PlayLoop(const AudioClipPtr& clip, const glm::vec3& point) {
    if (!clip) {
        return nullptr;
    }
    // No destruction is scheduled here, so the caller must keep the source to be able to end the
    // loop.
    engine::AudioSource* source = MakeEmitter(clip, point);
    source->loop = true;
    source->Play();
    return source;
}

} // namespace game
