#pragma once
// Builds the dialogs around a level under the menus' canvas and hands them to the game
// manager; and the pause button of the board screen.
namespace mirlobo {

class GameObject;
class GameManager;
class MenuPlay;
class MenuPause;
class MenuConfirm;
class PanelComplete;

struct LevelMenuSet {
    MenuPlay* menuPlay = nullptr;
    PanelComplete* menuComplete = nullptr;
    MenuPause* menuPause = nullptr;
    MenuConfirm* menuConfirm = nullptr;
    GameObject* panelPreComplete = nullptr;

    void ConnectTo(GameManager& gm) const;
};

// The pre-complete banner, the pre-level and complete menus (in drawing order, each hidden).
LevelMenuSet BuildLevelMenus(GameObject* canvasGlobal);
// The pause menu and its confirmation, built after the other menus so that they draw over
// them.
void BuildPauseMenus(GameObject* canvasGlobal, LevelMenuSet& set);

// The pause button ("Pause") at the right end of the boost bar.
GameObject* BuildPauseButton(GameObject* boostBar);

}  // namespace mirlobo
