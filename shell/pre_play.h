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
    // True while the banner rests until the player has chosen the level's boosts: it waits
    // only when a pre-level boost is in stock (otherwise there is nothing to choose).
    bool waitingForChoice() const { return waiting_; }
    // The player has chosen: the banner goes on and the level starts.
    void Continue();

    void OnEnable() override;
    // Animation events.
    void SwishSound();
    void Rest();
    void OnFinished();

    // Builds the banner (hidden) under the interface root.
    static PrePlay* Build(GameObject* canvasRoot);

  private:
    bool waiting_ = false;
};

// The goal of the loaded level in words, for banners and menus.
std::string GoalDescription();

}  // namespace mirlobo
