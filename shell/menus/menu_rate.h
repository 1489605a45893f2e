#pragma once
// The rate prompt of the main menu: it counts the visits and asks for a rating on every third
// one, never again once the player has rated.
#include <vector>

#include "platform/core/routine.h"
#include "shell/kit/popup_window.h"

namespace mirlobo {

class Text;

class MenuRate : public PopupWindow {
  public:
    static constexpr int kRated = -1;             // the counter's value once the player has rated
    static constexpr float kStarSeconds = 0.25f;  // each star's punch, and the wait before the next
    static constexpr float kStarPunch = 1.5f;

    Text* textRateHeader = nullptr;
    Text* textRateTitle = nullptr;
    Text* textRate = nullptr;
    Text* textRate1 = nullptr;
    Text* textRateButton = nullptr;
    std::vector<GameObject*> stars;

    // Counts this visit (stored and flushed); on every third the prompt is shown.
    void Show();
    void OnShown() override;
    // Opens the game's store page; the player is never asked again.
    void Rate();
    // How often the prompt was shown in this run.
    int promptsShown() const { return promptsShown_; }

    // Builds the prompt (hidden) under the main menu's canvas.
    static MenuRate* Build(GameObject* canvasRoot);

  private:
    Routine StarsCR();
    int promptsShown_ = 0;
};

}  // namespace mirlobo
