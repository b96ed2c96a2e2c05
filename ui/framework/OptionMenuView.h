#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "ui/framework/AnimateView.h"

namespace game {

// An example menu opened by the main menu: it opens the further menu and closes itself.
// Paused with "OnPause" and resumed with "OnResume".
class OptionMenuView : public AnimateView {
public:
    static void Describe(engine::FieldTable& table);

    // Pushes a new NextMenuContext.
    void NextCallBack();
    // Pops the screen stack.
    void BackCallBack();

protected:
    void OnCreate() override;

private:
    // Set in the screen template when it has the controls.
    engine::Ref<engine::Button> nextBtn;
    engine::Ref<engine::Button> backBtn;
};

} // namespace game
