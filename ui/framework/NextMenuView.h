#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "ui/framework/AnimateView.h"

namespace game {

// An example menu opened by the option menu: it closes itself. Paused with "OnPause" and
// resumed with "OnResume", as AnimateView does.
class NextMenuView : public AnimateView {
public:
    static void Describe(engine::FieldTable& table);

    // Pops the screen stack.
    void BackCallBack();
    // Does nothing.
    void ChangeLangCallBack();

protected:
    void OnCreate() override;

private:
    // Set in the screen template when it has the controls.
    engine::Ref<engine::Button> backBtn;
    engine::Ref<engine::Button> changeLangBtn;
};

} // namespace game
