/*
 * Runs the home screen: it shows the level, the coins and the upgrade rows, sells upgrades,
 * switches sound and vibration, and starts a level. OnCreate connects the buttons and the touch
 * event, and InitView fills the labels on entering and again after a purchase. The start button, a
 * tap on the play area and the automatic start all go through ClickStartBtn, which pushes the
 * in-level screen. The first InitView also starts the delayed check for offline earnings, which
 * may open a dialog over this screen.
 */
#include "ui/screens/HomeView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/core/Transform.h"
#include "engine/device/DeviceInfo.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/TextTable.h"
#include "feedback/HapticsManager.h"
#include "feedback/MyAudioHelper.h"
#include "input/GlobalTouchManager3.h"
#include "level/MainGameController.h"
#include "progress/Constants.h"
#include "progress/GameData.h"
#include "progress/OfflineMoneyUtil.h"
#include "ui/framework/ContextManager.h"
#include "ui/framework/Singleton.h"
#include "ui/screens/GameViewContext.h"
#include "ui/screens/LevelScreenHooks.h"
#include "ui/screens/OfflineMoneyViewContext.h"

namespace game {

void HomeView::Describe(engine::FieldTable& table) {
    AnimateView::Describe(table);
    table.Ref("gameLevelText", &HomeView::gameLevelText);
    table.Ref("coinText", &HomeView::coinText);
    table.RefList("levelText", &HomeView::levelText);
    table.RefList("moneyText", &HomeView::moneyText);
    table.RefList("upgradeBtns", &HomeView::upgradeBtns);
    table.RefList("effectText", &HomeView::effectText).Optional();
    table.Ref("startBtn", &HomeView::startBtn);
    table.Ref("settingsBtn", &HomeView::settingsBtn);
    table.Ref("settingsView", &HomeView::settingsView);
    table.Ref("audioCloseTrn", &HomeView::audioCloseTrn);
    table.Ref("shockCloseTrn", &HomeView::shockCloseTrn);
    table.Ref("audioOnTrn", &HomeView::audioOnTrn).Optional();
    table.Ref("shockOnTrn", &HomeView::shockOnTrn).Optional();
}

// The switch button is found through its mark: it sits on the mark's parent. A missing mark,
// parent or Button gives null, and OnCreate then leaves that switch unconnected.
engine::Button* HomeView::SwitchOf(const engine::Ref<engine::GameObject>& mark) const {
    engine::GameObject* object = mark.Get();
    engine::Transform* parent = object ? object->transform().parent() : nullptr;
    return parent ? parent->gameObject().GetComponent<engine::Button>() : nullptr;
}

void HomeView::OnCreate() {
    InstallLevelScreenHandlers();
    if (engine::Button* button = startBtn.Get()) {
        button->controlName = "HomeView.startBtn";
        button->AddListener([this] { ClickStartBtn(); });
    }
    for (std::size_t i = 0; i < upgradeBtns.size(); ++i) {
        if (engine::Button* button = upgradeBtns[i].Get()) {
            button->controlName = "HomeView.upgradeBtns[" + std::to_string(i) + "]";
            // The index is captured by value, so each listener keeps its own: the button at
            // position 2 calls ClickUpgrade(2) long after the loop has ended.
            button->AddListener([this, i] { ClickUpgrade(static_cast<std::int32_t>(i)); });
        }
    }
    if (engine::Button* button = settingsBtn.Get()) {
        button->controlName = "HomeView.settingsBtn";
        button->AddListener([this] { ClickShowSettings(); });
    }
    if (engine::Button* button = SwitchOf(audioCloseTrn)) {
        button->controlName = "HomeView.audioBtn";
        button->AddListener([this] { ClickAudioBtn(); });
    }
    if (engine::Button* button = SwitchOf(shockCloseTrn)) {
        button->controlName = "HomeView.shockBtn";
        button->AddListener([this] { ClickShockBtn(); });
    }
    GlobalTouchManager3::TouchDownEvent.Subscribe(*this, &HomeView::TouchDown);
}

// Undoes what OnCreate set up outside this object. The touch event does not belong to the screen,
// so a subscription left behind would still name it after its end.
void HomeView::OnDestroy() {
    GlobalTouchManager3::TouchDownEvent.Unsubscribe(*this, &HomeView::TouchDown);
    RemoveLevelScreenHandlers();
}

void HomeView::TouchDown(glm::vec3 /*position*/) {
    // Tap anywhere to play: the press on the play area is the start button's tap, and the lead
    // character, which hears the same finger-down, steers from it.
    ContextManager* stack = Singleton<ContextManager>::Instance().get();
    BaseContext* top = stack ? stack->PeekOrNull() : nullptr;
    // Touches are reported whichever screen is in front. Without this test a tap during a level or
    // on the offline dialog would push another in-level screen.
    if (top && top->ViewType == &UIType::HomeView) {
        ClickStartBtn();
    }
}

void HomeView::OnEnter(BaseContext& context) {
    AnimateView::OnEnter(context);
    InitView();
}

void HomeView::OnResume(BaseContext& context) {
    AnimateView::OnResume(context);
    // The screen in front until now (the offline dialog) may have paid coins: what they buy
    // shows at once, while the coin label waits for the coins flying to it.
    InitBottomView();
}

// Also called by ClickUpgrade, so whatever is added here runs after each purchase too, unless it
// goes inside the guarded block at the end.
void HomeView::InitView() {
    if (engine::Button* button = startBtn.Get()) {
        button->SetEnabled(true);
    }
    if (engine::Text* label = gameLevelText.Get()) {
        label->text = engine::TextTable::Formatted("home.level",
                                                   {{"level", std::to_string(Constants::GetGameLevel())}});
    }
    UpdateCoinText();
    SettingsViewInit();
    // Once per screen object, that is once per load of the scene, not at every refresh.
    if (!isOfflineMoney) {
        // Set before the routines start and not cleared in this class, so a purchase or a return
        // to this screen does not start a second check.
        isOfflineMoney = true;
        StartRoutine(OfflineMoneyCheck());
        if (playOnNextLoad_) {
            // Cleared as it is used: the request holds for one load, and the next load waits for
            // the player again.
            playOnNextLoad_ = false;
            StartRoutine(PlayAtOnce());
        }
    }
}

engine::Routine HomeView::PlayAtOnce() {
    // The screen stack that is entering this screen is complete in the next frame.
    co_await engine::NextFrame();
    ContextManager* stack = Singleton<ContextManager>::Instance().get();
    BaseContext* top = stack ? stack->PeekOrNull() : nullptr;
    // A frame has passed since the request, so the screen in front is looked up afresh; if another
    // one has opened meanwhile, the automatic start is dropped.
    if (top && top->ViewType == &UIType::HomeView) {
        ClickStartBtn();
    }
}

void HomeView::OnScreenKey(ScreenKey key) {
    // Back only closes open settings. With them closed, and for the other keys, nothing happens.
    if (key == ScreenKey::Back && isOpenSettings) {
        ClickShowSettings();
    }
}

void HomeView::UpdateCoinText() {
    if (engine::Text* label = coinText.Get()) {
        label->text = std::to_string(Constants::GetMoneyCount());
    }
    // The balance and what it buys go together.
    InitBottomView();
}

// levelText sets the number of rows, and the position in the list is the upgrade's id. The other
// lists may be shorter, hence the size tests; entries they have beyond levelText are not
// refreshed.
void HomeView::InitBottomView() {
    for (std::size_t i = 0; i < levelText.size(); ++i) {
        auto id = static_cast<std::int32_t>(i);
        if (engine::Text* label = levelText[i].Get()) {
            label->text = engine::TextTable::Formatted(
                "home.upgrade.level", {{"level", std::to_string(GameData::GetUpgradeLevel(id))}});
        }
        if (i < moneyText.size()) {
            if (engine::Text* label = moneyText[i].Get()) {
                label->text = std::to_string(GameData::GetUpgradeMoney(id));
            }
        }
        if (i < effectText.size()) {
            if (engine::Text* label = effectText[i].Get()) {
                label->text = NextLevelText(id, GameData::GetUpgradeLevel(id));
            }
        }
        if (i < upgradeBtns.size()) {
            if (engine::Button* button = upgradeBtns[i].Get()) {
                // Having exactly the price is enough: 100 coins buy an upgrade that costs 100.
                // ClickUpgrade refuses on the same comparison, so the two must stay in step.
                button->interactable = Constants::GetMoneyCount() >= GameData::GetUpgradeMoney(id);
            }
        }
    }
}

std::string HomeView::NextLevelText(std::int32_t id, std::int32_t level) {
    // At the largest level, next stays equal to level, which avoids signed overflow; the
    // differences below are then 0.
    const std::int32_t next = level < INT32_MAX ? level + 1 : level;
    // One decimal at most, without a trailing ".0", with the device's decimal separator: 1.2,
    // 2, 12.5 (1,2 where a decimal comma is written).
    auto decimal = [](double value) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.1f", value);
        std::string text = buffer;
        // This test looks for a point, so it has to come before the separator is replaced. 2.04 is
        // printed as "2.0" and becomes "2"; 1.2 stays "1.2" and may then turn into "1,2".
        if (text.ends_with(".0")) {
            text.resize(text.size() - 2);
        }
        if (const engine::DeviceInfo* device = engine::Service<engine::DeviceInfo>::TryGet()) {
            std::replace(text.begin(), text.end(), '.', device->decimalSeparator);
        }
        return text;
    };
    switch (id) {
    case 0: {
        // The gain is rounded to a whole number after subtracting: values of 10 and 12.6 give 2.6,
        // shown as 3.
        auto more = static_cast<std::int64_t>(
            std::lround(GameData::UpgradeValueAt(0, next) - GameData::UpgradeValueAt(0, level)));
        return engine::TextTable::Counted("home.effect.crowd", more);
    }
    case 1:
        // Shows the scale reached at the next level, while the other two cases show the difference
        // from the current level.
        return engine::TextTable::Formatted("home.effect.power",
                                            {{"scale", decimal(GameData::UpgradeScaleAt(1, next))}});
    case 2:
        // The difference of the scales in percentage points: from 1.2 to 1.25 it is 5, not the
        // relative growth of about 4.2.
        return engine::TextTable::Formatted(
            "home.effect.income", {{"percent", decimal(100.0 * (GameData::UpgradeScaleAt(2, next) -
                                                                GameData::UpgradeScaleAt(2, level)))}});
    // A row beyond the three known upgrades gets an empty effect label; its level and price are
    // still filled in.
    default:
        return "";
    }
}

void HomeView::SettingsViewInit() {
    if (engine::Image* background = settingsView.Get()) {
        background->SetEnabled(false);
    }
    // The marks' parents are the switches themselves, so showing or hiding a parent takes the
    // whole switch with it. The marks' own state is left to ShowSwitches.
    for (const engine::Ref<engine::GameObject>* mark : {&audioCloseTrn, &shockCloseTrn}) {
        if (engine::GameObject* object = mark->Get(); object && object->transform().parent()) {
            object->transform().parent()->gameObject().SetActive(isOpenSettings);
        }
    }
    // The stored settings say "use", these flags say "closed", hence the negation here and again
    // when the click handlers write them back.
    isCloseAudio = !Constants::IsUseAudio();
    isCloseViber = !Constants::IsUseViber();
    ShowSwitches();
}

void HomeView::ShowSwitches() {
    // Each setting has a pair of marks with opposite conditions, so one of the two shows at a
    // time: with the sound off, audioCloseTrn is active and audioOnTrn is not. The "on" marks are
    // optional and skipped when absent.
    const std::pair<const engine::Ref<engine::GameObject>*, bool> marks[] = {{&audioCloseTrn, isCloseAudio},
                                                                             {&audioOnTrn, !isCloseAudio},
                                                                             {&shockCloseTrn, isCloseViber},
                                                                             {&shockOnTrn, !isCloseViber}};
    for (const auto& [mark, shown] : marks) {
        if (engine::GameObject* object = mark->Get()) {
            object->SetActive(shown);
        }
    }
}

void HomeView::ClickShowSettings() {
    // Flipped first, because the background, the switches and the choice of sound below all follow
    // the new state.
    isOpenSettings = !isOpenSettings;
    if (engine::Image* background = settingsView.Get()) {
        background->SetEnabled(isOpenSettings);
    }
    for (const engine::Ref<engine::GameObject>* mark : {&audioCloseTrn, &shockCloseTrn}) {
        if (engine::GameObject* object = mark->Get(); object && object->transform().parent()) {
            object->transform().parent()->gameObject().SetActive(isOpenSettings);
        }
    }
    HapticsManager::Vibrate(ImpactFeedback::Light);
    MyAudioHelper::Sound(isOpenSettings ? &MyAudioHelper::PlayClickOpenViewAudio
                                        : &MyAudioHelper::PlayClickCloseViewAudio);
}

void HomeView::ClickAudioBtn() {
    isCloseAudio = !isCloseAudio;
    // Stored before the music refresh and the click sound are requested, so that both come after
    // the new setting is in place.
    Constants::SetUseAudio(!isCloseAudio);
    ShowSwitches();
    MyAudioHelper::Sound(&MyAudioHelper::RefreshMusic);
    MyAudioHelper::Sound(&MyAudioHelper::PlayClickUIBtnAudio);
}

void HomeView::ClickShockBtn() {
    isCloseViber = !isCloseViber;
    Constants::SetUseViber(!isCloseViber);
    ShowSwitches();
    MyAudioHelper::Sound(&MyAudioHelper::PlayClickUIBtnAudio);
}

void HomeView::ClickUpgrade(std::int32_t id) {
    // Read once, before the level goes up. GetUpgradeMoney takes only the id, so asking again
    // after AddUpgradeLevel could give the price of the following level.
    std::int32_t price = GameData::GetUpgradeMoney(id);
    // Tested here as well as through the button's interactable state, so a call that comes another
    // way cannot take more coins than there are. A refusal changes nothing and only gives
    // feedback.
    if (Constants::GetMoneyCount() < price) {
        HapticsManager::Vibrate(ImpactFeedback::Light);
        if (MyAudioHelper* audio = MyAudioHelper::instance()) {
            audio->PlayClickNoResponseAudio();
        }
        return;
    }
    {
        // One purchase, one commit: a kill between the two writes must not give the level free.
        engine::PrefsOperation purchase(engine::Service<engine::Prefs>::Get());
        GameData::AddUpgradeLevel(id);
        Constants::ReduceMoneyCount(price);
    }
    InitView();
    // Id 0 is the crowd upgrade, the one whose effect is counted in members, so the level behind
    // the home screen has to be told as well.
    if (id == 0) {
        ClickUpgrade1();
    }
    HapticsManager::Vibrate(ImpactFeedback::Light);
    if (MyAudioHelper* audio = MyAudioHelper::instance()) {
        audio->PlayClickUpgradeAudio();
    }
}

// The controller is looked up at each call instead of being kept. If the container or its
// controller is absent, the purchase stands and this step does nothing.
void HomeView::ClickUpgrade1() {
    if (engine::GameObject* container = scene().Find("MainContainer")) {
        if (MainGameController* controller = container->GetComponent<MainGameController>()) {
            controller->InitZombie();
        }
    }
}

// Needs an existing screen stack. Callers that are not the button itself check first that the home
// screen is in front.
void HomeView::ClickStartBtn() {
    if (engine::Button* button = startBtn.Get()) {
        // Disabled before the push, so the button cannot start the level twice; InitView enables
        // it again on the next entry.
        button->SetEnabled(false);
    }
    Singleton<ContextManager>::Instance()->Push(std::make_shared<GameViewContext>());
    HapticsManager::Vibrate(ImpactFeedback::Light);
    MyAudioHelper::Sound(&MyAudioHelper::PlayClickUIBtnAudio);
}

// Started from the first InitView, while the screen is still being entered; the half second puts
// the dialog after that. The amount reaches ShowMoneyDialog only if the check calls back.
engine::Routine HomeView::OfflineMoneyCheck() {
    co_await engine::WaitForSeconds(0.5);
    OfflineMoneyUtil::CheckOfflineMoneyEarning(
        [this](std::int32_t moneyCount) { ShowMoneyDialog(moneyCount); });
}

// The amount travels in the context, so the dialog does not have to ask this screen for it.
void HomeView::ShowMoneyDialog(std::int32_t moneyCount) {
    Singleton<ContextManager>::Instance()->Push(std::make_shared<OfflineMoneyViewContext>(moneyCount));
}

} // namespace game
