#pragma once
// The how-to-play pages: a picture and its text per page, the next button leading through
// them. A fresh copy is made each time it opens (so it opens on the first page) and goes
// when it closes.
#include <string>
#include <vector>

#include "shell/kit/popup_window.h"

namespace mirlobo {

class Image;
class Text;

inline constexpr char kHelpPrefab[] = "Prefabs/Help";

// The pictures of the help pages in order; each name is also the key of its page's text.
const std::vector<std::string>& HelpPages();

class Help : public PopupWindow {
  public:
    std::vector<std::string> sprites;  // one picture per page; its name is its text's key
    Image* image = nullptr;
    Text* textTitle = nullptr;
    Text* textHelp = nullptr;
    Text* textButtonNext = nullptr;
    int i = -1;  // the page shown

    // manual false: the automatic help of the game scene, shown once per installation.
    // Opens a copy of the pages under the app's interface root; the copy, or null.
    static Help* Show(bool manual);
    void OnShown() override;
    // The next page; after the last one the pages close.
    void Next();
    void OnHidden() override;

    // The automatic help is for a player who comes in through the main menu's play button:
    // a game scene opened straight on the map or on a level (a script, the bot, a level given
    // on the command line) is a tester's, whose first touches the pages would take.
    static void AskOnNextGameScene();
    // True once after AskOnNextGameScene.
    static bool TakeGameSceneRequest();

    // Registers the template of the pages.
    static void RegisterPrefab();
};

}  // namespace mirlobo
