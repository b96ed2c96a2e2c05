#include "ui/screens/WinView.h"

#include <algorithm>
#include <exception>
#include <string>

#include "analytics/PublishSDKManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/data/Resources.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/random/Random.h"
#include "engine/tween/Ease.h"
#include "engine/ui/TextTable.h"
#include "feedback/HapticsManager.h"
#include "feedback/MyAudioHelper.h"
#include "progress/Constants.h"
#include "progress/GameData.h"
#include "ui/screens/ScreenWidgets.h"

namespace game {
namespace {

// The resource path of a sprite, or "" when there is no such picture (the image then shows none).
std::string SpriteOrNone(const std::string& path) {
    const engine::Resources* resources = engine::Service<engine::Resources>::TryGet();
    return resources != nullptr && resources->Exists(path, ".png") ? path : std::string();
}

// Exactly `to` at t = 1, so that the bar's loop always ends.
float Lerp(float from, float to, float t) {
    return (1.0f - t) * from + t * to;
}

} // namespace

void WinView::Describe(engine::FieldTable& table) {
    AnimateView::Describe(table);
    table.Ref("topBg", &WinView::topBg);
    table.Ref("completeText", &WinView::completeText);
    table.Ref("coinText", &WinView::coinText);
    table.Ref("lightImg", &WinView::lightImg);
    table.Ref("progressBg", &WinView::progressBg);
    table.Ref("progressFill", &WinView::progressFill);
    table.Ref("progressText", &WinView::progressText);
    table.Ref("getCoinBg", &WinView::getCoinBg);
    table.Ref("getCoinText", &WinView::getCoinText);
    table.Ref("nextLevelBtn", &WinView::nextLevelBtn);
}

void WinView::OnCreate() {
    if (engine::Button* button = nextLevelBtn.Get()) {
        button->controlName = "WinView.nextLevelBtn";
        button->AddListener([this] { ClickNextLevelBtn(); });
    }
}

void WinView::OnEnter(BaseContext& context) {
    AnimateView::OnEnter(context);
    InitView();
}

void WinView::InitView() {
    payoutStarted_ = false;
    if (engine::Button* button = nextLevelBtn.Get()) {
        button->interactable = true;
    }
    Hide(ObjectOf(topBg));
    Hide(ObjectOf(completeText));
    Hide(ObjectOf(lightImg));
    Hide(ObjectOf(progressBg));
    Hide(ObjectOf(progressFill));
    Hide(ObjectOf(progressText));
    if (engine::Image* fill = progressFill.Get()) {
        fill->fillAmount = 0.0f;
    }
    if (engine::Text* label = progressText.Get()) {
        label->text = engine::TextTable::Text("win.progress.start");
    }
    Hide(getCoinBg.Get());
    if (engine::Text* label = getCoinText.Get()) {
        label->text = "0";
    }
    Hide(ObjectOf(nextLevelBtn));
    UpdateCoinText();
    MyAudioHelper::Sound(&MyAudioHelper::PlayLevelWinAudio);
    StartRoutine(ShowWinView());
}

void WinView::UpdateCoinText() {
    if (engine::Text* label = coinText.Get()) {
        label->text = std::to_string(Constants::GetMoneyCount());
    }
}

engine::Routine WinView::ShowWinView() {
    // Banner, then caption, each growing in over half a second.
    if (engine::GameObject* banner = ObjectOf(topBg)) {
        GrowIn(*banner, 0.5f);
    }
    co_await engine::WaitForSeconds(0.5);
    if (engine::GameObject* caption = ObjectOf(completeText)) {
        GrowIn(*caption, 0.5f);
    }
    co_await engine::WaitForSeconds(0.5);

    // The light rays turn for as long as the screen exists.
    if (engine::GameObject* rays = ObjectOf(lightImg)) {
        rays->SetActive(true);
        scene()
            .tweens()
            .LocalRotateTo(*rays, glm::vec3(0.0f, 0.0f, 30.0f), 1.0f)
            .SetRelative()
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Incremental);
    }

    // The bar with sprite pair number 1.
    if (engine::GameObject* background = ObjectOf(progressBg)) {
        background->SetActive(true);
    }
    if (engine::GameObject* fill = ObjectOf(progressFill)) {
        fill->SetActive(true);
    }
    progressImgNum = 1;
    std::string number = std::to_string(progressImgNum);
    if (engine::Image* background = progressBg.Get()) {
        background->sprite = SpriteOrNone("Sprite/ProgressBg/ProgressImgBg" + number);
    }
    if (engine::Image* fill = progressFill.Get()) {
        fill->sprite = SpriteOrNone("Sprite/Progress/ProgressImg" + number);
    }

    // The gain shrinks as the bar fills; a bar left above full gains nothing.
    float stored = GameData::GetUnlockProgressBar();
    float gain = 0.0f;
    engine::Random& random = engine::Service<engine::Random>::Get();
    if (stored <= 45.0f) {
        gain = static_cast<float>(random.Range(30, 45));
    } else if (stored <= 80.0f) {
        gain = static_cast<float>(random.Range(15, 30));
    } else if (stored <= 100.0f) {
        gain = static_cast<float>(random.Range(10, 15));
    }
    StartRoutine(ShowProgress(stored, stored + gain));
}

engine::Routine WinView::ShowProgress(float start, float end) {
    // The new progress is kept at once, even beyond 100, whether or not the button is tapped.
    GameData::SetUnlockProgressBar(end);
    float t = 0.0f;
    float fillAmount = 0.0f;
    start = std::clamp(start, 0.0f, 100.0f);
    end = std::clamp(end, 0.0f, 100.0f);
    do {
        // t grows by the frame time of the step's frame, so the bar's pace follows the frame rate.
        t += time().deltaTime * 5.0f;
        float clamped = std::clamp(t, 0.0f, 1.0f);
        fillAmount = Lerp(start / 100.0f, end / 100.0f, clamped);
        if (engine::Image* fill = progressFill.Get()) {
            fill->fillAmount = fillAmount;
        }
        if (engine::Text* label = progressText.Get()) {
            label->gameObject().SetActive(true);
            label->text = engine::TextTable::Formatted(
                "win.progress", {{"percent", std::to_string(static_cast<int>(Lerp(start, end, clamped)))}});
        }
        co_await engine::WaitForSeconds(0.1);
    } while (fillAmount < end / 100.0f);
    // The sum of frame times may stop a hair short of 1 and leave "99%" on a full bar: the bar
    // ends on its end values.
    if (engine::Image* fill = progressFill.Get()) {
        fill->fillAmount = end / 100.0f;
    }
    if (engine::Text* label = progressText.Get()) {
        label->text = engine::TextTable::Formatted("win.progress",
                                                   {{"percent", std::to_string(static_cast<int>(end))}});
    }
    if (end == 100.0f) {
        GameData::SetUnlockProgressBar(0.0f);
        MyAudioHelper::Sound(&MyAudioHelper::PlayGetDiamondAudio);
    }
    co_await engine::WaitForSeconds(0.75);
    ShowCoinImg();
}

void WinView::ShowCoinImg() {
    if (engine::Text* label = getCoinText.Get()) {
        label->text = std::to_string(kReward);
    }
    if (engine::GameObject* panel = getCoinBg.Get()) {
        GrowIn(*panel, 0.6f);
    }
    MyAudioHelper::Sound(&MyAudioHelper::PlayClickRewardBoxAudio);
    if (engine::GameObject* button = ObjectOf(nextLevelBtn)) {
        GrowIn(*button, 1.0f);
    }
}

void WinView::ClickNextLevelBtn() {
    if (payoutStarted_) {
        return;
    }
    payoutStarted_ = true;
    if (engine::Button* button = nextLevelBtn.Get()) {
        button->interactable = false;
    }
    FlyCoinsTo(coinText.Get());
    StartRoutine(WinViewToHomeView(kReward));
    HapticsManager::Vibrate(ImpactFeedback::Light);
}

engine::Routine WinView::WinViewToHomeView(std::int32_t moneyCount) {
    // The coins are in flight.
    co_await engine::WaitForSeconds(0.6);
    {
        // The win's coins and its level advance are one commit: a kill between them must neither
        // pay twice nor skip the level.
        engine::PrefsOperation payout(engine::Service<engine::Prefs>::Get());
        Constants::AddMoneyCount(moneyCount);
        // A failing report is written to the log and skips the level advance; the rest goes on.
        try {
            PublishSDKManager::Log_level_complete(Constants::GetGameLevel());
            // The advance wraps after the last level of the assets in the same write: stored apart,
            // a level beyond them would stay saved whenever the run ends in the pause below (killed,
            // or the window closed) and no map loads for it.
            Constants::SetGameLevel(Constants::NextLevel(Constants::GetGameLevel()));
        } catch (const std::exception& error) {
            engine::LogLine(error.what());
        }
    }
    UpdateCoinText();
    if (MyAudioHelper* audio = MyAudioHelper::instance()) {
        audio->PlayGetCoinAudio();
    }
    co_await engine::WaitForSeconds(0.3);
    scene().LoadScene("MyGame");
}

} // namespace game
