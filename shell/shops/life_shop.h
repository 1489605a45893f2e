#pragma once
// The life shop: the player's lives as a row of hearts, a rewarded video for one more life,
// and the way on: continue (the level again) or back to the map.
#include <vector>

#include "shell/kit/popup_window.h"

namespace mirlobo {

class AnimatedButtonDelay;
class Image;
class Text;
class WatchVideo;

class LifeShop : public PopupWindow {
  public:
    static constexpr float kPunch = 1.5f;        // a new heart's scale punch, each axis
    static constexpr float kPunchSeconds = 1.f;  // and its length

    Text* textLifeHeader = nullptr;
    Text* textOutOfLives = nullptr;
    Text* textButtonContinue = nullptr;
    AnimatedButtonDelay* buttonContinue = nullptr;
    Image* imageButtonContinue = nullptr;
    std::vector<Image*> hearts;  // one per possible life; greyed while empty
    WatchVideo* watchVideo = nullptr;
    int lives = 0;  // hearts drawn full

    void OnShown() override;
    // New lives (a watched video, the regeneration clock) fill one heart per physics step.
    void FixedUpdate() override;
    void ShowHearts();
    void SetContinue(bool state);
    void NewHeart();
    void OnVideoWatched();
    // The level again from a lost or paused game; the shop closes.
    void Continue();
    // Closes the shop and goes back to the map.
    void CloseButton();
    // The back key leaves the way the close button does: a lost or paused game behind the
    // shop has no menu of its own left to go on from.
    void OnBackKey() override { CloseButton(); }

    // Builds the shop (hidden) under the menus' canvas.
    static LifeShop* Build(GameObject* canvasRoot);
};

}  // namespace mirlobo
