#pragma once
// The pre-level menu, shown when a level is chosen on the map: the level, its goal, the
// best score, the two pre-level boosts to choose from, Play and a close button back to the
// map.
#include "board/types.h"
#include "shell/kit/popup_window.h"

namespace mirlobo {

class BoostIcon;
class LevelDetails;
class Text;

class MenuPlay : public PopupWindow {
  public:
    LevelDetails* levelDetails = nullptr;  // on the menu's own object
    Text* textLevelTarget = nullptr;
    GameObject* targetIngr = nullptr;  // where the goal icons are built
    GameObject* goalIcons = nullptr;   // the row of the goals' pictures and counts shown
    BoostIcon* boost1 = nullptr;       // stripes
    BoostIcon* boost2 = nullptr;       // colour mix
    Text* textButtonPlay = nullptr;
    Target target = Target::SCORE;  // passed to the goal builder, which goes by the level's own

    // Loads the chosen level, builds its goal icons, fills the texts and clears the boost
    // choice.
    void OnShown() override;
    // Destroys the goal icons.
    void OnHidden() override;
    // Without a life the life shop is asked for and the menu stays; otherwise the menu
    // closes and then the level is prepared.
    void Play();

    // Builds the menu (hidden) under the menus' canvas.
    static MenuPlay* Build(GameObject* canvasRoot);
};

}  // namespace mirlobo
