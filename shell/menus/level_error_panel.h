#pragma once
// Tells the player that a level cannot be played, with the level text's file, line and
// problem, instead of starting it: a dialog over the level map, with a button back to it.
#include <string>

#include "board/level_data.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "shell/kit/popup_window.h"

namespace mirlobo {

class Text;
class LevelErrorPanel;

// The dialog itself; the back key leads to the map like its button.
class LevelErrorPopup : public PopupWindow {
  public:
    LevelErrorPanel* owner = nullptr;
    void OnBackKey() override;
};

// Listens for levels that cannot be read (while the dialog is hidden too) and shows them.
class LevelErrorPanel : public Component {
  public:
    Text* title = nullptr;
    Text* file = nullptr;     // the level text's file (or resource)
    Text* message = nullptr;  // the line and the problem
    void OnEnable() override;
    void OnDisable() override;
    // Shows the error over the map and gives back the life the attempt took, since the
    // level is never played.
    void Show(const LevelError& error);
    // Closes the panel and goes back to the map.
    void BackToMap();

    // Builds the panel (hidden until a level fails) under the interface root.
    static LevelErrorPanel* Build(GameObject* canvasRoot);

  private:
    static std::string UpperFirst(std::string s);
    GameObject* panel_ = nullptr;
    LevelErrorPopup* popup_ = nullptr;
    Subscription failed_;
};

}  // namespace mirlobo
