/*
 * Builds the static screen descriptors and the table that lists them. The constructor keeps a
 * template path and derives the short name from it, so each definition below supplies only the
 * path. The registry and the screen stack tell screens apart by the address of these objects, so
 * two descriptors with equal text would still be two screens. All hands out those same addresses,
 * not copies.
 */
#include "ui/framework/UIType.h"

namespace game {

// The parameter is moved from here, so the body has to read the member path_. SetPath and SetName
// do not repeat this derivation: changing one of the two strings later leaves the other as it was.
UIType::UIType(std::string path) : path_(std::move(path)) {
    // The search runs from the end, so folders further up the path do not matter. For
    // "View/WinView" the slash is at 4 and the name starts at 5, giving "WinView".
    std::size_t slash = path_.rfind('/');
    // A path without a slash serves whole as the name. A path that ends in a slash gives an empty
    // name, because substr accepts a start equal to the length.
    name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::string UIType::ToString() const {
    return "path : " + path_ + " name : " + name_;
}

// The name comes from the path and not from the constant: this one is called "OptionMenuView", and
// the next two likewise end in "View".
const UIType UIType::OptionMenu("View/OptionMenuView");
const UIType UIType::NextMenu("View/NextMenuView");
const UIType UIType::MainMenu("View/MainMenuView");
// The last part must stay exactly "HomeView": UIManager spares the canvas child of that name when
// it clears the canvas, and takes the home screen from it.
const UIType UIType::HomeView("View/HomeView");
const UIType UIType::GameView("View/GameView");
const UIType UIType::WinView("View/WinView");
const UIType UIType::LoseView("View/LoseView");
const UIType UIType::SettingsView("View/SettingsView");
const UIType UIType::MaskView("View/MaskView");
const UIType UIType::SelectMaskView("View/SelectMaskView");
const UIType UIType::ProgressGiftView("View/ProgressGiftView");
const UIType UIType::RewardBoxView("View/RewardBoxView");
const UIType UIType::TestLevelView("View/TestLevelView");
const UIType UIType::WaitView("View/WaitView");
const UIType UIType::MapView("View/MapView");
const UIType UIType::MapView2("View/MapView2");
const UIType UIType::LevelUpView("View/LevelUpView");
const UIType UIType::OfflineMoneyView("View/OfflineMoneyView");
const UIType UIType::MapUnlockView("View/MapUnlockView");
const UIType UIType::MaxLevelView("View/MaxLevelView");
const UIType UIType::AchievementView("View/AchievementView");
const UIType UIType::ShopView("View/ShopView");
const UIType UIType::GiftWhellView("View/GiftWhellView");
const UIType UIType::ActionAndFormationView("View/ActionAndFormationView");
const UIType UIType::ActionView("View/ActionView");
const UIType UIType::ActionLevelView("View/ActionLevelView");
const UIType UIType::FormationView("View/FormationView");
const UIType UIType::SkinView("View/SkinView");
const UIType UIType::LotteryView("View/LotteryView");
const UIType UIType::HomeLotteryView("View/HomeLotteryView");
const UIType UIType::LevelUpLotteryView("View/LevelUpLotteryView");
const UIType UIType::GetMaskView("View/GetMaskView");
const UIType UIType::FormationLevelView("View/FormationLevelView");
const UIType UIType::PeopleInformationView("View/PeopleInformationView");
const UIType UIType::PauseView("View/PauseView");

// The array size is part of the return type here and in the header, so a new descriptor needs its
// definition, an entry in the table and a higher number in each place. A number larger than the
// list would leave null pointers at the end.
const std::array<const UIType*, 35>& UIType::All() {
    // Built on the first call and kept for the run.
    static const std::array<const UIType*, 35> table = {&OptionMenu,
                                                        &NextMenu,
                                                        &MainMenu,
                                                        &HomeView,
                                                        &GameView,
                                                        &WinView,
                                                        &LoseView,
                                                        &SettingsView,
                                                        &MaskView,
                                                        &SelectMaskView,
                                                        &ProgressGiftView,
                                                        &RewardBoxView,
                                                        &TestLevelView,
                                                        &WaitView,
                                                        &MapView,
                                                        &MapView2,
                                                        &LevelUpView,
                                                        &OfflineMoneyView,
                                                        &MapUnlockView,
                                                        &MaxLevelView,
                                                        &AchievementView,
                                                        &ShopView,
                                                        &GiftWhellView,
                                                        &ActionAndFormationView,
                                                        &ActionView,
                                                        &ActionLevelView,
                                                        &FormationView,
                                                        &SkinView,
                                                        &LotteryView,
                                                        &HomeLotteryView,
                                                        &LevelUpLotteryView,
                                                        &GetMaskView,
                                                        &FormationLevelView,
                                                        &PeopleInformationView,
                                                        &PauseView};
    return table;
}

} // namespace game
