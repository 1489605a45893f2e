#pragma once
// The banner shown when a level starts: the level number and its goal slide in and out;
// at its end the board is built (state WaitForPopup).
#include "platform/core/object.h"

namespace mirlobo {

class Text;

class PrePlay : public Component {
  public:
    static constexpr float kLength = 2.2f;  // seconds of the banner's animation

    Text* textLevel = nullptr;
    Text* textTargetDescription = nullptr;
    GameObject* preBoosts = nullptr;  // the pre-level boosts' panel, open with the banner

    void OnEnable() override;
    // Animation events.
    void SwishSound();
    void OnFinished();

    // Builds the banner (hidden) under the interface root.
    static PrePlay* Build(GameObject* canvasRoot);
};

// The goal of the loaded level in words, for banners and menus.
std::string GoalDescription();

}  // namespace mirlobo
