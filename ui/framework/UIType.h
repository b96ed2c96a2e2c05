#pragma once

#include <array>
#include <string>

namespace game {

// The descriptor of one screen: the resource path of its template ("View/WinView") and its
// short name, the part of the path after the last '/' (the whole path when it has none).
//
// Descriptors have no equality of their own: two are the same only when they are the same
// object. The registry keys its screens by descriptor address and the stack tells the home
// screen by address, so code always uses the static descriptors below and never makes its own.
class UIType {
public:
    explicit UIType(std::string path);
    UIType(const UIType&) = delete;
    UIType& operator=(const UIType&) = delete;

    const std::string& Path() const { return path_; }
    const std::string& Name() const { return name_; }
    // Nothing in the game changes a descriptor after it is made.
    void SetPath(std::string path) { path_ = std::move(path); }
    void SetName(std::string name) { name_ = std::move(name); }

    // "path : View/WinView name : WinView".
    std::string ToString() const;

    // The table of every screen of the game, in this order. Only OptionMenu, NextMenu, MainMenu,
    // HomeView, GameView, WinView, LoseView, OfflineMoneyView and PauseView have a screen class.
    static const UIType OptionMenu;
    static const UIType NextMenu;
    static const UIType MainMenu;
    static const UIType HomeView;
    static const UIType GameView;
    static const UIType WinView;
    static const UIType LoseView;
    static const UIType SettingsView;
    static const UIType MaskView;
    static const UIType SelectMaskView;
    static const UIType ProgressGiftView;
    static const UIType RewardBoxView;
    static const UIType TestLevelView;
    static const UIType WaitView;
    static const UIType MapView;
    static const UIType MapView2;
    static const UIType LevelUpView;
    static const UIType OfflineMoneyView;
    static const UIType MapUnlockView;
    static const UIType MaxLevelView;
    static const UIType AchievementView;
    static const UIType ShopView;
    static const UIType GiftWhellView;
    static const UIType ActionAndFormationView;
    static const UIType ActionView;
    static const UIType ActionLevelView;
    static const UIType FormationView;
    static const UIType SkinView;
    static const UIType LotteryView;
    static const UIType HomeLotteryView;
    static const UIType LevelUpLotteryView;
    static const UIType GetMaskView;
    static const UIType FormationLevelView;
    static const UIType PeopleInformationView;
    // The pause panel of a level, last in the table.
    static const UIType PauseView;

    // Every descriptor above, in table order.
    static const std::array<const UIType*, 35>& All();

private:
    std::string path_;
    std::string name_;
};

} // namespace game
