#include "shell/game_manager.h"

namespace mirlobo {

void GameManager::Awake() {
    i() = this;
    if (canvasGlobal)
        for (auto& child : canvasGlobal->children()) child->SetActive(false);
}

void GameManager::OnDestroy() {
    if (i() == this) i() = nullptr;
}

void GameManager::ShowMenu(GameObject* menu) {
    if (menu) menu->SetActive(true);
}

}  // namespace mirlobo
