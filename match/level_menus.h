#pragma once
// The menus and banners around a level, as the game state shows them. The game scene's
// navigation hub (GameManager of the app shell) registers itself here while it lives;
// without one nothing is shown.
#include "platform/core/context.h"

namespace mirlobo {

class LevelMenus {
  public:
    // The one that is registered in this game, or null.
    static LevelMenus*& current() { return InstanceRef<LevelMenus>(); }

    virtual void ShowFailedMenu() = 0;
    virtual void ShowCompleteMenu() = 0;
    virtual void ShowPrePlayBanner() = 0;
    // The "PreFailed" banner of the menus' canvas, when it has one.
    virtual void ShowPreFailedBanner() = 0;
    // The banner before the end-of-level bonus, when the scene has one.
    virtual void ShowPreCompleteBanner() = 0;
    virtual void HidePreCompleteBanner() = 0;
    // True while the pre-level menu, the gem shop or the life shop is showing: a level
    // chosen on the map then changes nothing.
    virtual bool LevelChoiceBlocked() const { return false; }
    // The menu shown for a level chosen on the map (the level is in "OpenLevel").
    virtual void ShowPreLevelMenu() {}
    // The player has too few gems for what was chosen (the boost shop's packs).
    virtual void ShowNotEnoughGems() {}
    // True while a dialog or a menu of the game scene is shown: the back key is its then.
    virtual bool DialogShown() const { return false; }  // also when the back key was taken this frame
    // The back key on the map: the main menu scene.
    virtual void BackToMain() {}
    // The back key during play: the pause menu, which takes no back key in the same frame.
    virtual void ShowPauseMenu() {}
    // A level is being prepared: the failed menu's video continue is offered again.
    virtual void ResetContinueVideo() {}
    // The reward icon of the menus' canvas with picture `sprite`, when there is one.
    virtual void ShowRewardIcon(int /*sprite*/) {}
    // The app's settings button shown (the map) or hidden (the board); its panel closed.
    virtual void SetSettings(bool /*state*/) {}

  protected:
    ~LevelMenus() = default;
};

}  // namespace mirlobo
