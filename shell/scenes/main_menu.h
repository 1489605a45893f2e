#pragma once
// The main menu scene: the title grows in, the privacy notice is asked for, and once it is
// accepted the visit is counted for the rate prompt and the play button appears (on the
// desktop with a quit button under it; a browser page is left by its tab, so it has none).
#include "platform/core/object.h"

namespace mirlobo {

class MenuPrivacyPolicy;
class MenuRate;

class Main : public Component {
  public:
    static constexpr float kTitleDelay = 1.f;      // real seconds before the title grows
    static constexpr float kTitleSeconds = 0.75f;  // the title's growth

    Transform* title = nullptr;
    GameObject* buttonPlay = nullptr;
    GameObject* buttonQuit = nullptr;  // null in the browser build
    MenuPrivacyPolicy* menuPrivacyPolicy = nullptr;
    MenuRate* menuRate = nullptr;

    void Start() override;
    // The privacy notice is accepted: the visit counts, the play button shows.
    void Continue();
    // The play button: the game scene under the loading panel.
    void Play();
    // The quit button: the program ends after this frame (its save points run as at a
    // window's close).
    void Quit();
};

// Builds the main menu scene's objects.
void BuildMainScene();

}  // namespace mirlobo
