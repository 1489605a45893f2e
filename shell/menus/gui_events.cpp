/*
 * Switches off objects named FaceBook, Share or FaceBookLogout once the scene's FacebookEnable is
 * false; nothing here switches them on again.
 */
#include "match/level_manager.h"
#include "shell/menus/menu_pause.h"

namespace mirlobo {

void GUIEvents::Update() {
    const std::string& name = gameObject()->name;
    if (name != "FaceBook" && name != "Share" && name != "FaceBookLogout") return;
    LevelManager* lm = LevelManager::i();
    if (lm && !lm->scene().FacebookEnable) gameObject()->SetActive(false);
}

}  // namespace mirlobo
