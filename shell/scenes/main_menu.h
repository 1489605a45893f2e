#pragma once
// The main menu scene: the title grows in, the privacy notice is asked for, and once it is
// accepted the visit is counted for the rate prompt and the play button appears.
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
    MenuPrivacyPolicy* menuPrivacyPolicy = nullptr;
    MenuRate* menuRate = nullptr;

    void Start() override;
    // The privacy notice is accepted: the visit counts, the play button shows.
    void Continue();
    // The play button: the game scene under the loading panel.
    void Play();
};

// Builds the main menu scene's objects.
void BuildMainScene();

}  // namespace mirlobo
