/*
 * Connects the menu's optional buttons to their handlers when the view is created; the option
 * button leads on to the option menu through the shared screen stack.
 */
#include "ui/framework/MainMenuView.h"

#include <memory>

#include "ui/framework/ContextManager.h"
#include "ui/framework/OptionMenuContext.h"
#include "ui/framework/Singleton.h"

namespace game {

void MainMenuView::Describe(engine::FieldTable& table) {
    // The base's fields are not added by themselves: without this call the table would lack
    // "_animator".
    AnimateView::Describe(table);
    table.Ref("_buttonHighScore", &MainMenuView::_buttonHighScore).Optional();
    table.Ref("_buttonOption", &MainMenuView::_buttonOption).Optional();
}

void MainMenuView::OnCreate() {
    if (engine::Button* button = _buttonHighScore.Get()) {
        button->AddListener([this] { HighScoreCallBack(); });
    }
    if (engine::Button* button = _buttonOption.Get()) {
        button->AddListener([this] { OptionCallBack(); });
    }
}

void MainMenuView::OptionCallBack() {
    // The stack must already exist here, as the pointer is used unchecked.
    Singleton<ContextManager>::Instance()->Push(std::make_shared<OptionMenuContext>());
}

void MainMenuView::HighScoreCallBack() {}

} // namespace game
