/*
 * Connects the optional back and language buttons to their handlers when the view is created.
 * Going back acts on the shared screen stack and not on this view directly.
 */
#include "ui/framework/NextMenuView.h"

#include "ui/framework/ContextManager.h"
#include "ui/framework/Singleton.h"

namespace game {

void NextMenuView::Describe(engine::FieldTable& table) {
    AnimateView::Describe(table);
    table.Ref("backBtn", &NextMenuView::backBtn).Optional();
    table.Ref("changeLangBtn", &NextMenuView::changeLangBtn).Optional();
}

void NextMenuView::OnCreate() {
    if (engine::Button* button = backBtn.Get()) {
        button->AddListener([this] { BackCallBack(); });
    }
    if (engine::Button* button = changeLangBtn.Get()) {
        button->AddListener([this] { ChangeLangCallBack(); });
    }
}

void NextMenuView::BackCallBack() {
    // Pop removes whatever context is on top, so this closes this menu only while it is the front
    // screen.
    Singleton<ContextManager>::Instance()->Pop();
}

void NextMenuView::ChangeLangCallBack() {}

} // namespace game
