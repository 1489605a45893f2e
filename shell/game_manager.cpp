/*
 * Holds the current game scene's menus and opens them on request. Awake registers the object and
 * closes the menus, and OnDestroy withdraws the registration.
 */
#include "shell/game_manager.h"

#include "match/level_manager.h"
#include "progress/init_script.h"

namespace mirlobo {

void GameManager::Awake() {
    i() = this;
    LevelMenus::current() = this;
    if (canvasGlobal)
        for (auto& child : canvasGlobal->children()) child->SetActive(false);
}

void GameManager::OnDestroy() {
    // The comparison matters when a newer manager has already registered: destroying the old one
    // must not clear its successor.
    if (i() == this) i() = nullptr;
    if (LevelMenus::current() == this) LevelMenus::current() = nullptr;
}

void GameManager::ShowMenu(GameObject* menu) {
    if (menu) menu->SetActive(true);
}

bool GameManager::LevelChoiceBlocked() const {
    for (GameObject* menu : {menuPlay, gemsShop, liveShop, noLives, boostShop, notEnoughGems})
        if (menu && menu->activeInHierarchy()) return true;
    return false;
}

void GameManager::ShowPreLevelMenu() {
    if (menuPlay) {
        ShowMenu(menuPlay);
        return;
    }
    // Checked only when the scene has no play menu: at 0 lives noLives is requested and the game
    // status stays unchanged.
    if (InitScript::lifes() < 1) {
        ShowMenu(noLives);
        return;
    }
    if (LevelManager* lm = LevelManager::i()) lm->SetGameStatus(GameState::PrepareGame);
}

void GameManager::ShowPreFailedBanner() {
    if (canvasGlobal)
        if (GameObject* pf = canvasGlobal->FindChild("PreFailed")) pf->SetActive(true);
}

}  // namespace mirlobo
