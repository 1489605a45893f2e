#include "shell/game_manager.h"

namespace mirlobo {

void GameManager::Awake() {
    i() = this;
    LevelMenus::current() = this;
    if (canvasGlobal)
        for (auto& child : canvasGlobal->children()) child->SetActive(false);
}

void GameManager::OnDestroy() {
    if (i() == this) i() = nullptr;
    if (LevelMenus::current() == this) LevelMenus::current() = nullptr;
}

void GameManager::ShowMenu(GameObject* menu) {
    if (menu) menu->SetActive(true);
}

void GameManager::ShowPreFailedBanner() {
    if (canvasGlobal)
        if (GameObject* pf = canvasGlobal->FindChild("PreFailed")) pf->SetActive(true);
}

}  // namespace mirlobo
