#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace engine {
class Transform;
}

namespace game {

using AudioClipPtr = std::shared_ptr<const engine::AudioClip>;

// Plays one-shot sounds: each play makes a short-lived sound emitter, a new object named
// "Audio: " and the clip's name with one AudioSource, which is destroyed when the clip has
// played. The plays at a point pass the sound switch (Constants::IsUseAudio) at the moment of
// the call and make nothing when sound is off; the plays on an emitter, the delayed play and
// the looping play do not ask the switch. Every play returns its source, or nullptr when it
// made none (sound off, or no clip: a play without a clip does nothing).
class BaseAudioController : public engine::Component {
public:
    // At a world point; volume and pitch 1 unless given. Destroyed after the clip's length.
    engine::AudioSource* Play(const AudioClipPtr& clip, const glm::vec3& point);
    engine::AudioSource* Play(const AudioClipPtr& clip, const glm::vec3& point, float volume);
    engine::AudioSource* Play(const AudioClipPtr& clip, const glm::vec3& point, float volume, float pitch);
    // At the emitter's position, as its child, so that it moves and is destroyed with it.
    engine::AudioSource* Play(const AudioClipPtr& clip, engine::Transform& emitter);
    engine::AudioSource* Play(const AudioClipPtr& clip, engine::Transform& emitter, float volume);
    engine::AudioSource* Play(const AudioClipPtr& clip, engine::Transform& emitter, float volume,
                              float pitch);
    // Starts after `delay` seconds; destroyed after the clip's length plus the delay.
    engine::AudioSource* PlayDelay(const AudioClipPtr& clip, const glm::vec3& point, float delay);
    // Loops until someone destroys its object.
    engine::AudioSource* PlayLoop(const AudioClipPtr& clip, const glm::vec3& point);

private:
    engine::AudioSource* MakeEmitter(const AudioClipPtr& clip, const glm::vec3& point);
};

} // namespace game
