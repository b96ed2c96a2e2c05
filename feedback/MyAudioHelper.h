#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/data/FieldTable.h"
#include "feedback/BaseAudioController.h"

namespace game {

// The game's sound player: it holds the game's clips and plays each at the world origin, at
// volume and pitch 1, when sound is on (the switch is read at every call). The scene holds one;
// it is reached through instance() while it lives.
//
// Clip fields are resource paths set in the scene ("Sound/getCoin"); an empty one plays nothing.
// Every named clip is read when the helper is created, so a missing file is an error at load.
class MyAudioHelper : public BaseAudioController {
public:
    std::string getCoin;         ///< coins paid in (win, lose, offline dialog)
    std::string getDiamond;      ///< no caller yet
    std::string clickOpenView;   ///< no caller yet
    std::string clickCloseView;  ///< no caller yet
    std::string clickRewardBox;  ///< no caller yet
    std::string bigPeople;       ///< no caller yet
    std::string clickUpgrade;    ///< an upgrade bought
    std::string clickNoResponse; ///< an upgrade refused for lack of coins
    std::string cameraAudio;     ///< no caller yet
    std::string clickUIBtn;      ///< no caller yet
    std::string useAction;       ///< no caller yet
    std::string useMask;         ///< no caller yet
    std::string pointPeople;     ///< no caller yet

    static void Describe(engine::FieldTable& table);

    // The helper of the current scene, or nullptr.
    static MyAudioHelper* instance();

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

protected:
    void OnCreate() override;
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
        kClipCount
    };
    void PlayClip(Clip clip);

    AudioClipPtr clips_[kClipCount];
    static inline engine::ObjectId instance_;
};

} // namespace game
