/*
 * Holds the scene paused while the panel is open and carries out one of three choices. Resume pops
 * the panel, and OnExit lifts the pause; restart and home both load the game scene and differ only
 * in the flag left for the next home screen. All three pass through TakeChoice first.
 */
#include "ui/screens/PauseView.h"

#include "engine/core/Scene.h"
#include "feedback/HapticsManager.h"
#include "feedback/MyAudioHelper.h"
#include "ui/framework/ContextManager.h"
#include "ui/framework/Singleton.h"
#include "ui/screens/HomeView.h"

namespace game {
namespace {
constexpr const char* kGameScene = "MyGame";
} // namespace

void PauseView::Describe(engine::FieldTable& table) {
    AnimateView::Describe(table);
    table.Ref("resumeBtn", &PauseView::resumeBtn);
    table.Ref("restartBtn", &PauseView::restartBtn);
    table.Ref("homeBtn", &PauseView::homeBtn);
}

void PauseView::OnCreate() {
    if (engine::Button* button = resumeBtn.Get()) {
        button->controlName = "PauseView.resumeBtn";
        button->AddListener([this] { ClickResumeBtn(); });
    }
    if (engine::Button* button = restartBtn.Get()) {
        button->controlName = "PauseView.restartBtn";
        button->AddListener([this] { ClickRestartBtn(); });
    }
    if (engine::Button* button = homeBtn.Get()) {
        button->controlName = "PauseView.homeBtn";
        button->AddListener([this] { ClickHomeBtn(); });
    }
}

void PauseView::OnEnter(BaseContext& context) {
    AnimateView::OnEnter(context);
    // Each opening starts with a fresh choice; without this a panel opened again would ignore its
    // buttons.
    choiceTaken_ = false;
    scene().SetPaused(true);
    MyAudioHelper::Sound(&MyAudioHelper::PlayClickOpenViewAudio);
}

void PauseView::OnExit(BaseContext& context) {
    AnimateView::OnExit(context);
    scene().SetPaused(false);
}

void PauseView::OnScreenKey(ScreenKey key) {
    // Losing the focus again leaves the panel open: only the player resumes.
    if (key != ScreenKey::FocusLost) {
        // Every key other than FocusLost counts as resume, including any added to ScreenKey later.
        ClickResumeBtn();
    }
}

// Returns true once per opening and gives the pulse with it; later calls return false, and their
// callers must then do nothing.
bool PauseView::TakeChoice() {
    if (choiceTaken_) {
        return false;
    }
    choiceTaken_ = true;
    HapticsManager::Vibrate(ImpactFeedback::Light);
    return true;
}

void PauseView::ClickResumeBtn() {
    if (!TakeChoice()) {
        return;
    }
    MyAudioHelper::Sound(&MyAudioHelper::PlayClickCloseViewAudio);
    Singleton<ContextManager>::Instance()->Pop();
}

void PauseView::ClickRestartBtn() {
    if (!TakeChoice()) {
        return;
    }
    MyAudioHelper::Sound(&MyAudioHelper::PlayClickUIBtnAudio);
    // Must be set before the load is requested. The flag is static, so it outlives this scene's
    // objects and reaches the HomeView of the next one.
    HomeView::PlayOnNextLoad();
    scene().LoadScene(kGameScene);
}

void PauseView::ClickHomeBtn() {
    if (!TakeChoice()) {
        return;
    }
    MyAudioHelper::Sound(&MyAudioHelper::PlayClickUIBtnAudio);
    // The same load as restart but without the flag, so this choice does not ask the home screen
    // to start the level by itself.
    scene().LoadScene(kGameScene);
}

} // namespace game
