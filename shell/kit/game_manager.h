#pragma once
// The navigation hub of the game scene: the menus and banners around a level.
#include <functional>

#include "match/level_menus.h"
#include "platform/core/context.h"
#include "platform/core/object.h"

namespace mirlobo {

class GameManager : public Component, public LevelMenus {
  public:
    static GameManager*& i() { return InstanceRef<GameManager>(); }  // one per context

    GameObject* canvasGlobal = nullptr;  // parent of every menu of the game scene
    GameObject* menuPlay = nullptr;
    GameObject* menuPause = nullptr;
    GameObject* liveShop = nullptr;
    GameObject* gemsShop = nullptr;
    GameObject* menuComplete = nullptr;
    GameObject* menuFailed = nullptr;
    GameObject* panelPrePlay = nullptr;
    GameObject* panelPreComplete = nullptr;
    GameObject* panelPreFailed = nullptr;
    GameObject* menuGameOver = nullptr;
    GameObject* adsNotAvailable = nullptr;
    GameObject* noLives = nullptr;  // said when a level is chosen without a life left
    GameObject* boostShop = nullptr;
    GameObject* notEnoughGems = nullptr;  // said when a boost pack costs more than the balance
    bool playOnEnable = true;
    // What the hub asks of screens above the dialog kit, which it does not know: set by their
    // builders when they connect to it. The automatic help at its start, and the failed menu's
    // video continue offered again.
    std::function<void()> startHelp;
    std::function<void()> resetContinueVideo;

    // Registers as i and closes every menu (each direct child of canvasGlobal).
    void Awake() override;
    // The automatic how-to-play help, once per installation, for a player who came in
    // through the main menu.
    void Start() override;
    // A later game scene's manager replaces i; a destroyed one leaves none behind.
    void OnDestroy() override;
    // Shows a menu or banner; nothing when the scene has none.
    void ShowMenu(GameObject* menu);

    // Navigation, bound to the menus' buttons.
    void ShowMenuPlay() { ShowMenu(menuPlay); }
    void BuyGems();      // the gem shop
    void BuyLifeShop();  // the life shop, only while lives are below the cap
    // Closes a panel that is not a dialog; from the pause it waits for the player to go on.
    void CloseMenu(GameObject* panel);
    void BackToMap();   // gives the level up: the failed menu opens
    void BackToMenu();  // the level map of this scene
    // The main menu scene; during a test play, the way out of its level (BackToMenu).
    void BackToMain() override;
    // The level again, or the life shop without a life left (a test play needs none).
    void Again();
    // An interstitial advert when the advert rules give one, then `then` (at once during a
    // test play, which shows no advert).
    void ShowInterstitial(std::function<void()> then);
    // A level text is being played from the level editor (LevelManager::StartTestPlay).
    static bool TestPlaying();

    // The menus the game state shows.
    void ShowFailedMenu() override { ShowMenu(menuFailed); }
    void ShowCompleteMenu() override { ShowMenu(menuComplete); }
    void ShowPrePlayBanner() override { ShowMenu(panelPrePlay); }
    void ShowPreFailedBanner() override;
    void ShowPreCompleteBanner() override {
        if (panelPreComplete) ShowMenu(panelPreComplete);
    }
    void HidePreCompleteBanner() override {
        if (panelPreComplete) panelPreComplete->SetActive(false);
    }
    // The gem shop; the notice that the balance is short when the scene has no shop.
    void ShowNotEnoughGems() override { ShowMenu(gemsShop ? gemsShop : notEnoughGems); }
    void ResetContinueVideo() override;
    // The RewardIcon of the child "Reward" of canvasGlobal, with picture `sprite`, shown.
    void ShowRewardIcon(int sprite) override;
    bool LevelChoiceBlocked() const override;
    // A dialog, or any menu or banner under canvasGlobal, is shown.
    bool DialogShown() const override;
    // The pause menu, shown by the back key during play.
    void ShowPauseMenu() override;
    // The pre-level menu when the scene has one; until then the chosen level starts at once,
    // or, without a life left, the notice that says when the next one comes.
    void ShowPreLevelMenu() override;
    // Through the app's service: the settings button on the map, not on the board.
    void SetSettings(bool state) override;
};

}  // namespace mirlobo
