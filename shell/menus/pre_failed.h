#pragma once
// The banner before the failed menu that shows how close the player came: a check or a
// cross for the level goal and for a star's points, and a button that buys the continue.
// Only its buttons reach it: the game's own rules never enter its state.
#include <array>
#include <string>

#include "platform/core/object.h"

namespace mirlobo {

class Image;

class PreFailed : public Component {
  public:
    std::array<std::string, 2> buyButtons{"icon_moves", "icon_time"};  // move levels, time levels
    Image* buyButton = nullptr;
    int FailedCost = 0;

    void OnEnable() override;
    void SetTargets();
    // The gem continue from the banner; the banner goes when it is paid.
    void Buy();
    // No continue: the failed menu opens.
    void Close();

    // Builds the banner (hidden) named "PreFailed" under the menus' canvas.
    static PreFailed* Build(GameObject* canvasRoot);

  private:
    void SetLine(int line, bool done);
};

// The banner operations bound to the buttons and animation events of the older banners
// ("MenuPreGameOver", "MenuFailed"); each acts on the object that carries it.
class AnimationManager : public Component {
  public:
    static constexpr int kPreGameOverCost = 12;  // gems of the pre-game-over banner's continue

    void Play();
    void CloseMenu();
    void ShowGameOver();
    void WaitForGiveUp();
    void GiveUp();
    void PlayTutorial();
    void OnFinished() {}
};

}  // namespace mirlobo
