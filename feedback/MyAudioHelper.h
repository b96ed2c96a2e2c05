#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"
#include "feedback/BaseAudioController.h"

namespace game {

// The game's sound player: it holds the game's clips and plays each at the world origin, at
// volume and pitch 1, when sound is on (the switch is read at every call). The scene holds one;
// it is reached through instance() while it lives.
//
// The sounds of play (gates, doors, shots, losses, climb steps) come in bursts: twenty members
// striking a door in one frame would be twenty copies of one thump. Each of those clips starts
// at most once in its own short gap (PlayGap); a play inside the gap is dropped.
//
// The music loop follows the sound switch: it starts on the helper's first frame when sound is
// on and with RefreshMusic() when the switch is turned on, and stops when it is turned off. Its
// emitter outlives scene loads, so the music runs on from level to level without restarting.
//
// Clip fields are resource paths set in the scene ("Sound/getCoin"); an empty one plays nothing.
// Every named clip is read when the helper is created, so a missing file is an error at load.
class MyAudioHelper : public BaseAudioController {
public:
    std::string getCoin;         ///< coins paid in (win, lose, offline dialog)
    std::string getDiamond;      ///< the win screen's unlock bar filled
    std::string clickOpenView;   ///< the settings panel or the offline dialog opens
    std::string clickCloseView;  ///< the settings panel or the offline dialog closes
    std::string clickRewardBox;  ///< the reward panel of a result screen pops up
    std::string bigPeople;       ///< a multiplying gate
    std::string clickUpgrade;    ///< an upgrade bought
    std::string clickNoResponse; ///< an upgrade refused for lack of coins
    std::string cameraAudio;     ///< a pinch zooms the camera
    std::string clickUIBtn;      ///< the start, settings and switch buttons
    std::string useAction;       ///< the crowd has climbed onto the roof
    std::string useMask;         ///< no caller: nothing in the game fits it
    std::string pointPeople;     ///< a bystander joins the crowd
    std::string gateAdd;         ///< an adding gate
    std::string gateMinus;       ///< a subtracting gate
    std::string gateDivide;      ///< a dividing gate
    std::string doorHit;         ///< a member's blow on a door
    std::string doorBreak;       ///< a door broken down
    std::string shot;            ///< a gunman's shot
    std::string memberLost;      ///< a member killed
    std::string climbStep;       ///< a member steps onto the ladder or over it
    std::string levelWin;        ///< the win screen opens
    std::string levelLose;       ///< the lose screen opens
    std::string music;           ///< the music loop

    static void Describe(engine::FieldTable& table);

    // The helper of the current scene, or nullptr.
    static MyAudioHelper* instance();
    // Calls one play operation on the current scene's helper, when there is one:
    // MyAudioHelper::Sound(&MyAudioHelper::PlayShotAudio).
    static void Sound(void (MyAudioHelper::*play)()) {
        if (MyAudioHelper* helper = instance()) {
            (helper->*play)();
        }
    }

    void PlayGetCoinAudio();
    void PlayGetDiamondAudio();
    void PlayClickOpenViewAudio();
    void PlayClickCloseViewAudio();
    void PlayClickRewardBoxAudio();
    void PlayBigPeopleAudio();
    void PlayClickUpgradeAudio();
    void PlayClickNoResponseAudio();
    void PlayClickCameraAudio();
    void PlayClickUIBtnAudio();
    void PlayUseActionAudio();
    void PlayUseMaskAudio();
    void PlayPointPeopleAudio();
    void PlayGateAddAudio();
    void PlayGateMinusAudio();
    void PlayGateDivideAudio();
    void PlayDoorHitAudio();
    void PlayDoorBreakAudio();
    void PlayShotAudio();
    void PlayMemberLostAudio();
    void PlayClimbStepAudio();
    void PlayLevelWinAudio();
    void PlayLevelLoseAudio();

    // Starts the music loop when sound is on and it is not playing; stops it when sound is off.
    void RefreshMusic();
    // The music's source while it plays, or nullptr.
    static engine::AudioSource* musicSource();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    enum Clip {
        kGetCoin,
        kGetDiamond,
        kClickOpenView,
        kClickCloseView,
        kClickRewardBox,
        kBigPeople,
        kClickUpgrade,
        kClickNoResponse,
        kCameraAudio,
        kClickUIBtn,
        kUseAction,
        kUseMask,
        kPointPeople,
        kGateAdd,
        kGateMinus,
        kGateDivide,
        kDoorHit,
        kDoorBreak,
        kShot,
        kMemberLost,
        kClimbStep,
        kLevelWin,
        kLevelLose,
        kMusic,
        kClipCount
    };
    void PlayClip(Clip clip);
    // Seconds after a start of the clip in which it does not start again; 0 for most clips.
    static double PlayGap(Clip clip);

    AudioClipPtr clips_[kClipCount];
    // Game time of each clip's last start, for the gaps of the bursty clips.
    double lastPlay_[kClipCount] = {};
    // The scene's helper; it reads as absent once its object is gone.
    static inline engine::Ref<MyAudioHelper> instance_;
    // The music's emitter object; it is persistent, so it outlives this helper.
    static inline engine::Ref<engine::AudioSource> music_;
};

} // namespace game
