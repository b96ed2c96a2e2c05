#include "feedback/MyAudioHelper.h"

#include "engine/data/LoadError.h"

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
}

MyAudioHelper* MyAudioHelper::instance() {
    return static_cast<MyAudioHelper*>(engine::Object::Lookup(instance_));
}

void MyAudioHelper::OnCreate() {
    const std::string* paths[kClipCount] = {&getCoin,        &getDiamond, &clickOpenView, &clickCloseView,
                                            &clickRewardBox, &bigPeople,  &clickUpgrade,  &clickNoResponse,
                                            &cameraAudio,    &clickUIBtn, &useAction,     &useMask,
                                            &pointPeople};
    for (int i = 0; i < kClipCount; ++i) {
        try {
            clips_[i] = paths[i]->empty() ? nullptr : engine::AudioClip::Load(*paths[i]);
        } catch (const engine::LoadError& error) {
            // A mistyped clip path: the loader of the scene adds the file and this component's place.
            throw engine::LoadError(*this, error.what());
        }
    }
    instance_ = Id();
}

void MyAudioHelper::OnDestroy() {
    if (instance_ == Id()) {
        instance_ = {};
    }
}

void MyAudioHelper::PlayClip(Clip clip) {
    Play(clips_[clip], glm::vec3(0.0f), 1.0f);
}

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

} // namespace game
