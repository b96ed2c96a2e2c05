/*
 * Connects two optional buttons to the shared screen stack: one pushes the further menu over this
 * one, the other pops. A button absent from the template leaves its handler unbound.
 */
#include "ui/framework/OptionMenuView.h"

#include <memory>

#include "ui/framework/ContextManager.h"
#include "ui/framework/NextMenuContext.h"
#include "ui/framework/Singleton.h"

namespace game {

void OptionMenuView::Describe(engine::FieldTable& table) {
    AnimateView::Describe(table);
    table.Ref("nextBtn", &OptionMenuView::nextBtn).Optional();
    table.Ref("backBtn", &OptionMenuView::backBtn).Optional();
}

void OptionMenuView::OnCreate() {
    if (engine::Button* button = nextBtn.Get()) {
        button->AddListener([this] { NextCallBack(); });
    }
    if (engine::Button* button = backBtn.Get()) {
        button->AddListener([this] { BackCallBack(); });
    }
}

void OptionMenuView::NextCallBack() {
    // The push pauses the top screen before entering the next, so with this menu in front its
    // "OnPause" trigger is set first, and a later pop resumes it.
    Singleton<ContextManager>::Instance()->Push(std::make_shared<NextMenuContext>());
}

void OptionMenuView::BackCallBack() {
    Singleton<ContextManager>::Instance()->Pop();
}

} // namespace game
