/*
 * Creates the dialogs around a level and collects them in one LevelMenuSet, which BuildLevelMenus
 * starts, BuildPauseMenus completes and ConnectTo copies into the game manager.
 */
#include "shell/menus/level_menus_builder.h"

#include "shell/kit/game_manager.h"
#include "shell/kit/menu_ui.h"
#include "shell/menus/menu_failed.h"
#include "shell/menus/menu_pause.h"
#include "shell/menus/menu_play.h"
#include "shell/menus/panel_complete.h"

namespace mirlobo {

LevelMenuSet BuildLevelMenus(GameObject* canvasGlobal) {
    RegisterMenuPrefabs();
    LevelMenuSet set;
    set.panelPreComplete = BuildPreCompleteBanner(canvasGlobal);
    set.menuPlay = MenuPlay::Build(canvasGlobal);
    set.menuComplete = PanelComplete::Build(canvasGlobal);
    return set;
}

void BuildPauseMenus(GameObject* canvasGlobal, LevelMenuSet& set) {
    set.menuPause = MenuPause::Build(canvasGlobal);
    set.menuConfirm = MenuConfirm::Build(canvasGlobal);
    set.menuPause->menuConfirm = set.menuConfirm;
}

void LevelMenuSet::ConnectTo(GameManager& gm) const {
    // A menu still null is skipped and the manager's field stays as it was, so connecting before
    // BuildPauseMenus leaves menuPause unset.
    if (menuPlay) gm.menuPlay = menuPlay->gameObject();
    if (menuComplete) gm.menuComplete = menuComplete->gameObject();
    if (menuPause) gm.menuPause = menuPause->gameObject();
    // Copied without a check: a null banner overwrites the manager's.
    gm.panelPreComplete = panelPreComplete;
    // Clears the flag MenuFailed sets when it offers the video continue; until then later failures
    // show the small frame without it.
    gm.resetContinueVideo = [] { MenuFailed::ResetContinueVideo(); };
}

GameObject* BuildPauseButton(GameObject* boostBar) {
    // Acts at once: the game stops the moment the player asks.
    AnimatedButtonDelay* b = MakeIconButton(
        boostBar, "Pause", AnchorPreset::Center, {415, 4}, 116, "icon_pause", [] { GUIEvents::Pause(); }, 0);
    b->soundType = SoundType::Button;
    return b->gameObject();
}

}  // namespace mirlobo
