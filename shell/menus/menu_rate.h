#pragma once
// The rate prompt of the main menu: it counts the visits and asks for a rating on every third
// one, never again once the player has rated.
#include "platform/core/object.h"

namespace mirlobo {

class MenuRate : public Component {
  public:
    static constexpr int kRated = -1;  // the counter's value once the player has rated

    // Counts this visit (stored and flushed); on every third the prompt is shown.
    void Show();
    // How often the prompt was asked to show in this run.
    int promptsShown() const { return promptsShown_; }

  private:
    int promptsShown_ = 0;
};

}  // namespace mirlobo
