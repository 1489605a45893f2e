#pragma once
// Builds the in-level interface: the top panel with the limit, the score, the goal
// displays and the score bar with its star marks.
namespace mirlobo {

class GameObject;
class LevelManager;
class Slider;
class ProgressBar;

// The objects of the in-level interface that the board controller drives.
struct Hud {
    GameObject* panelTop = nullptr;
    GameObject* limit = nullptr;  // the limit counter, named "Limit"
    GameObject* blocksObject = nullptr;
    GameObject* ingrObject = nullptr;
    GameObject* scoreTargetObject = nullptr;
    GameObject* cageTargetObject = nullptr;
    GameObject* bombTargetObject = nullptr;
    GameObject* star1Anim = nullptr;
    GameObject* star2Anim = nullptr;
    GameObject* star3Anim = nullptr;
    ProgressBar* progressBar = nullptr;
    Slider* scoreBar = nullptr;

    // Gives the board controller its goal displays, star marks, score bar and top panel.
    void ConnectTo(LevelManager& lm) const;
};

// Registers the goal entry template "Prefabs/CollectGUIObj" (again replaces it).
void RegisterHudPrefabs();
// Builds the interface under the "Level" canvas object; registers the entry template too.
Hud BuildHud(GameObject* levelCanvas);

}  // namespace mirlobo
