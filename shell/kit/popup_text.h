#pragma once
// Two small display pieces of the dialogs: a floating message that pops up (and, when asked,
// rises and fades away), and a reward's icon with fireworks.
#include <string>
#include <vector>

#include "shell/kit/popup_window.h"

namespace mirlobo {

class Fireworks;
class Image;
class Text;

class PopupText : public Component {
  public:
    std::string languageKey;
    bool hide = false;  // rise, fade and hide after popping up
    Text* text = nullptr;
    float rise = 1;  // how far it rises, in its parent's units

    void Awake() override;
    void OnEnable() override;
};

class RewardIcon : public PopupWindow {
  public:
    Fireworks* fireworks = nullptr;
    std::vector<std::string> sprites;
    Image* icon = nullptr;

    // Shows picture i (an index outside the list is logged and changes nothing).
    void SetIconSprite(int i);
    // The icon's animation has ended: the fireworks go off once more.
    void OnFinished() override;
};

}  // namespace mirlobo
