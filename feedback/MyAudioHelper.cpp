/*
 * Loads the clips named in the scene's data and plays them on request, thinning out bursts. A
 * request runs from a public Play method through PlayClip, which checks the clip and its gap, to
 * the base class, which checks the sound switch. Clips, paths and last start times share the Clip
 * enum as their index. The music takes a separate path through RefreshMusic, and its static
 * reference lets a later helper find a loop that is already running.
 */
#include "feedback/MyAudioHelper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/data/LoadError.h"
#include "engine/time/Time.h"
#include "progress/Constants.h"

namespace game {

void MyAudioHelper::Describe(engine::FieldTable& table) {
    table.String("getCoin", &MyAudioHelper::getCoin).Optional();
    table.String("getDiamond", &MyAudioHelper::getDiamond).Optional();
    table.String("clickOpenView", &MyAudioHelper::clickOpenView).Optional();
    table.String("clickCloseView", &MyAudioHelper::clickCloseView).Optional();
    table.String("clickRewardBox", &MyAudioHelper::clickRewardBox).Optional();
    table.String("bigPeople", &MyAudioHelper::bigPeople).Optional();
    table.String("clickUpgrade", &MyAudioHelper::clickUpgrade).Optional();
    table.String("clickNoResponse", &MyAudioHelper::clickNoResponse).Optional();
    table.String("cameraAudio", &MyAudioHelper::cameraAudio).Optional();
    table.String("clickUIBtn", &MyAudioHelper::clickUIBtn).Optional();
    table.String("useAction", &MyAudioHelper::useAction).Optional();
    table.String("useMask", &MyAudioHelper::useMask).Optional();
    table.String("pointPeople", &MyAudioHelper::pointPeople).Optional();
    table.String("gateAdd", &MyAudioHelper::gateAdd).Optional();
    table.String("gateMinus", &MyAudioHelper::gateMinus).Optional();
    table.String("gateDivide", &MyAudioHelper::gateDivide).Optional();
    table.String("doorHit", &MyAudioHelper::doorHit).Optional();
    table.String("doorBreak", &MyAudioHelper::doorBreak).Optional();
    table.String("shot", &MyAudioHelper::shot).Optional();
    table.String("memberLost", &MyAudioHelper::memberLost).Optional();
    table.String("climbStep", &MyAudioHelper::climbStep).Optional();
    table.String("levelWin", &MyAudioHelper::levelWin).Optional();
    table.String("levelLose", &MyAudioHelper::levelLose).Optional();
    table.String("music", &MyAudioHelper::music).Optional();
}

MyAudioHelper* MyAudioHelper::instance() {
    return instance_.Get();
}

void MyAudioHelper::OnCreate() {
    // Must list the fields in the order of the Clip enum, because the position is the only link
    // between them: &doorHit is entry 16 and kDoorHit is 16. Swapping two entries would compile
    // and play the wrong sounds.
    const std::string* paths[kClipCount] = {
        &getCoin,      &getDiamond,      &clickOpenView, &clickCloseView, &clickRewardBox, &bigPeople,
        &clickUpgrade, &clickNoResponse, &cameraAudio,   &clickUIBtn,     &useAction,      &useMask,
        &pointPeople,  &gateAdd,         &gateMinus,     &gateDivide,     &doorHit,        &doorBreak,
        &shot,         &memberLost,      &climbStep,     &levelWin,       &levelLose,      &music};
    for (int i = 0; i < kClipCount; ++i) {
        try {
            // An empty path leaves a null clip, which PlayClip and RefreshMusic treat as nothing
            // to play.
            clips_[i] = paths[i]->empty() ? nullptr : engine::AudioClip::Load(*paths[i]);
        } catch (const engine::LoadError& error) {
            // A mistyped clip path: the loader of the scene adds the file and this component's place.
            throw engine::LoadError(*this, error.what());
        }
    }
    for (double& last : lastPlay_) {
        // Far in the past, so the first play passes its gap. Starting from 0 would drop a door hit
        // at game time 0.1, since 0.1 is less than 0.15.
        last = -1.0e9;
    }
    // Set last, so a helper whose clips failed to load is never published.
    instance_ = this;
}

void MyAudioHelper::OnStart() {
    // When a loop from an earlier scene is still playing, this finds it and leaves it running.
    RefreshMusic();
}

void MyAudioHelper::OnDestroy() {
    // Another helper may have taken over by now; only the registered one may clear the reference.
    if (instance_.Get() == this) {
        instance_ = nullptr;
    }
}

void MyAudioHelper::PlayClip(Clip clip) {
    const AudioClipPtr& sound = clips_[clip];
    if (!sound) {
        return;
    }
    double now = time().time;
    // For door hits at 10.00, 10.10 and 10.16 s, the first and third start and the second is
    // dropped. A dropped play does not restart the gap, so steady hits still sound regularly.
    if (now - lastPlay_[clip] < PlayGap(clip)) {
        return;
    }
    // The time is recorded only when a source was made; calls made while sound is off do not hold
    // back the first play after it is turned on.
    if (Play(sound, glm::vec3(0.0f), 1.0f)) {
        lastPlay_[clip] = now;
    }
}

double MyAudioHelper::PlayGap(Clip clip) {
    // Long enough that a burst reads as a rhythm, short enough that no single event goes unheard.
    switch (clip) {
    case kDoorHit:
        return 0.15;
    case kMemberLost:
        return 0.08;
    case kShot:
    case kClimbStep:
        return 0.06;
    case kPointPeople:
    case kGateAdd:
    case kBigPeople:
    case kGateMinus:
    case kGateDivide:
        return 0.05;
    default:
        // With a gap of 0 the comparison in PlayClip is 0 < 0 even within one frame, so repeated
        // plays all start.
        return 0.0;
    }
}

engine::AudioSource* MyAudioHelper::musicSource() {
    engine::AudioSource* source = music_.Get();
    // An object marked for destruction can still be reachable for a while. Counting it as absent
    // lets music switched off and straight on again start a new loop.
    return source && !source->gameObject().IsDestroying() ? source : nullptr;
}

void MyAudioHelper::RefreshMusic() {
    engine::AudioSource* playing = musicSource();
    if (!Constants::IsUseAudio()) {
        if (playing) {
            scene().Destroy(playing->gameObject());
        }
        music_ = nullptr;
        return;
    }
    // Prevents a second loop on top of the first when this is called repeatedly.
    if (playing || !clips_[kMusic]) {
        return;
    }
    // PlayLoop does not ask the sound switch, so the check above is what keeps the music silent
    // when sound is off.
    if (engine::AudioSource* source = PlayLoop(clips_[kMusic], glm::vec3(0.0f))) {
        // Without this mark the emitter would go with its scene and the music would break off at
        // each load.
        scene().MarkPersistent(source->gameObject());
        music_ = source;
    }
}

// This and the methods below take no arguments and return nothing, so that each fits the member
// pointer Sound() expects. A new clip needs a field, an enum entry, a path entry and a method
// here.
void MyAudioHelper::PlayGetCoinAudio() {
    PlayClip(kGetCoin);
}
void MyAudioHelper::PlayGetDiamondAudio() {
    PlayClip(kGetDiamond);
}
void MyAudioHelper::PlayClickOpenViewAudio() {
    PlayClip(kClickOpenView);
}
void MyAudioHelper::PlayClickCloseViewAudio() {
    PlayClip(kClickCloseView);
}
void MyAudioHelper::PlayClickRewardBoxAudio() {
    PlayClip(kClickRewardBox);
}
void MyAudioHelper::PlayBigPeopleAudio() {
    PlayClip(kBigPeople);
}
void MyAudioHelper::PlayClickUpgradeAudio() {
    PlayClip(kClickUpgrade);
}
void MyAudioHelper::PlayClickNoResponseAudio() {
    PlayClip(kClickNoResponse);
}
void MyAudioHelper::PlayClickCameraAudio() {
    PlayClip(kCameraAudio);
}
void MyAudioHelper::PlayClickUIBtnAudio() {
    PlayClip(kClickUIBtn);
}
void MyAudioHelper::PlayUseActionAudio() {
    PlayClip(kUseAction);
}
void MyAudioHelper::PlayUseMaskAudio() {
    PlayClip(kUseMask);
}
void MyAudioHelper::PlayPointPeopleAudio() {
    PlayClip(kPointPeople);
}
void MyAudioHelper::PlayGateAddAudio() {
    PlayClip(kGateAdd);
}
void MyAudioHelper::PlayGateMinusAudio() {
    PlayClip(kGateMinus);
}
void MyAudioHelper::PlayGateDivideAudio() {
    PlayClip(kGateDivide);
}
void MyAudioHelper::PlayDoorHitAudio() {
    PlayClip(kDoorHit);
}
void MyAudioHelper::PlayDoorBreakAudio() {
    PlayClip(kDoorBreak);
}
void MyAudioHelper::PlayShotAudio() {
    PlayClip(kShot);
}
void MyAudioHelper::PlayMemberLostAudio() {
    PlayClip(kMemberLost);
}
void MyAudioHelper::PlayClimbStepAudio() {
    PlayClip(kClimbStep);
}
void MyAudioHelper::PlayLevelWinAudio() {
    PlayClip(kLevelWin);
}
void MyAudioHelper::PlayLevelLoseAudio() {
    PlayClip(kLevelLose);
}

} // namespace game
