#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/framework/AnimateView.h"

namespace game {

// The home screen, part of the game scene as "Canvas/HomeView": the level and the balance, the
// three upgrades for sale, a settings panel with the sound and vibration switches, and the start
// button. Entered by the screen stack's constructor at every load of the scene; half a second
// after it first opens it runs the offline earnings check, which may open the offline dialog.
// Its coin label is the target of the coin effects of the offline dialog.
//
// Nothing of the level plays behind it: while it is the top screen, a press anywhere outside
// its controls (a finger-down of the touch hub, which never comes over the UI) starts the level
// as the start button does, and the same finger steers the lead character from where it went
// down.
//
// Buttons, as Controls lists them: HomeView.startBtn, HomeView.upgradeBtns[0..2],
// HomeView.settingsBtn, and while the settings panel is open HomeView.audioBtn and
// HomeView.shockBtn (the parents of audioCloseTrn and shockCloseTrn).
class HomeView : public AnimateView {
public:
    HomeView() : AnimateView(kLeaveOnPause) {}
    static void Describe(engine::FieldTable& table);

    // "Level " and the level number.
    engine::Ref<engine::Text> gameLevelText;
    // The coin balance in plain digits.
    engine::Ref<engine::Text> coinText;
    // One entry per upgrade, in upgrade id order 0, 1, 2; the three lists have the same length.
    std::vector<engine::Ref<engine::Text>> levelText;     ///< "Lv.{0}"
    std::vector<engine::Ref<engine::Text>> moneyText;     ///< price of the next level
    std::vector<engine::Ref<engine::Button>> upgradeBtns; ///< interactable while the balance covers the price
    // What the next level of each upgrade gives (NextLevelText); optional, may be shorter.
    std::vector<engine::Ref<engine::Text>> effectText;
    engine::Ref<engine::Button> startBtn;
    engine::Ref<engine::Button> settingsBtn;
    // Background of the settings panel, drawn only while the panel is open.
    engine::Ref<engine::Image> settingsView;
    // The off marks of the sound and vibration switches; each one's parent is its switch.
    engine::Ref<engine::GameObject> audioCloseTrn;
    engine::Ref<engine::GameObject> shockCloseTrn;
    // The on marks of the two switches (a green "ON"), shown while the off mark is hidden, so
    // that each switch says its state in words and colour; optional.
    engine::Ref<engine::GameObject> audioOnTrn;
    engine::Ref<engine::GameObject> shockOnTrn;

    void OnEnter(BaseContext& context) override;
    // Back in front: the upgrade rows follow the balance; the coin label is left to the coin
    // effect that is flying to it.
    void OnResume(BaseContext& context) override;

    // Refreshes the level, the balance, the upgrade rows and the settings panel, and starts the
    // offline check the first time.
    void InitView();
    // The coin label, and with it the upgrade rows.
    void UpdateCoinText();
    void InitBottomView();
    void SettingsViewInit();

    // Buys one level of upgrade `id`, or refuses with a pulse and a click when the balance is short.
    void ClickUpgrade(std::int32_t id);
    // Tops the crowd up to the new size of upgrade 0.
    void ClickUpgrade1();
    // Counterparts for upgrades 1 and 2, whose effects are read when they apply (a member's hit on
    // a door, the offline earnings check): nothing to do at the purchase.
    void ClickUpgrade2() {}
    void ClickUpgrade3() {}

    // What the next level of upgrade `id` gives over the level `level`, as its card says it:
    // "+1 member" (upgrade 0), "doors x1.2" (upgrade 1: a member's hit on a door, times its
    // strength at level 1), "+10 %/h" (upgrade 2: the offline earnings rate, in per cent of the
    // rate at level 1); empty for any other id.
    static std::string NextLevelText(std::int32_t id, std::int32_t level);
    void ClickStartBtn();
    void ClickShowSettings();
    void ClickAudioBtn();
    void ClickShockBtn();
    // Opens the offline earnings dialog for `moneyCount` coins.
    void ShowMoneyDialog(std::int32_t moneyCount);

    bool IsOpenSettings() const { return isOpenSettings; }

    // Back (Escape, a phone's back key) closes the settings panel when it is open.
    void OnScreenKey(ScreenKey key) override;
    // Enter and a controller's A button play, as "Tap to play" does.
    engine::Button* MainButton() override { return startBtn.Get(); }
    // The home screen of the next load of the scene starts its level at once, as its start
    // button does, on its first frame (the pause panel's restart).
    static void PlayOnNextLoad() { playOnNextLoad_ = true; }

protected:
    // Also installs the level's ways out to the result screens, which OnDestroy removes.
    void OnCreate() override;
    void OnDestroy() override;

private:
    // A finger-down on the play area: starts the level while this screen is the top one.
    void TouchDown(glm::vec3 position);

    engine::Routine OfflineMoneyCheck();
    engine::Routine PlayAtOnce();
    // Shows each switch's off or on mark as its state is.
    void ShowSwitches();
    engine::Button* SwitchOf(const engine::Ref<engine::GameObject>& mark) const;

    bool isOpenSettings = false;
    bool isCloseAudio = false;
    bool isCloseViber = false;
    bool isOfflineMoney = false;
    static inline bool playOnNextLoad_ = false;
};

} // namespace game
