#pragma once
// The app's first scene: the logo grows in after the fade from black, stays two seconds and
// the main menu follows.
#include "platform/core/object.h"

namespace mirlobo {

class Splash : public Component {
  public:
    static constexpr float kLogoSeconds = 0.5f;  // the logo's growth
    static constexpr float kHoldSeconds = 2.f;   // real seconds the grown logo stays

    Transform* transformLogo = nullptr;

    void Start() override;
};

// Builds the splash scene's objects.
void BuildSplashScene();

}  // namespace mirlobo
