#pragma once
// The privacy notice of the main menu: asked for on every visit, it lets the visit go on at
// once when the player accepted it before, else holds the visit until it is accepted.
#include <functional>

#include "platform/core/object.h"

namespace mirlobo {

class MenuPrivacyPolicy : public Component {
  public:
    // The notice's own screen (its texts and the accept button) is not built yet: until it
    // is, a first visit takes the notice as accepted at once. A test that plays the wait sets
    // this to false and accepts by hand.
    bool acceptWithoutNotice = true;

    // Runs callback at once when the notice was accepted before; otherwise keeps it for
    // Accept and shows the notice.
    void Show(std::function<void()> callback);
    // Stores the acceptance (flushed by the next flushing write), hides the notice and runs
    // the kept callback.
    void Accept();
    static bool Accepted();
    bool waiting() const { return static_cast<bool>(callback_); }

  private:
    std::function<void()> callback_;
};

}  // namespace mirlobo
