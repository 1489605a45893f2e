#pragma once
// What the screens under the app's service ask of it: the switch of every interface touch,
// the settings button, the main menu scene, an interstitial advert behind the black screen,
// and the app's own interface root. The app's service (AppManager, built with the scenes,
// since it builds the settings gear and loads the scenes) registers itself here while it
// lives; without one each caller does without it.
#include <functional>

#include "platform/core/context.h"

namespace mirlobo {

class GameObject;

// The scenes by build index.
inline constexpr int kSplashScene = 0;
inline constexpr int kMainScene = 1;
inline constexpr int kGameScene = 2;

class AppService {
  public:
    // The one that is registered in this game, or null.
    static AppService*& current() { return InstanceRef<AppService>(); }

    // Every interface touch on or off (the current scene's event system).
    virtual void SetInput(bool state) = 0;
    // The settings button shown or hidden; its panel closed.
    virtual void SetSettings(bool state) = 0;
    virtual void LoadMain() = 0;  // the main menu scene, through black
    // An interstitial advert between two screens; the callback always comes.
    virtual void ShowInterstitial(std::function<void()> callback) = 0;
    // The app's own interface root above every scene, and its loading panel (null when none).
    virtual GameObject* interfaceRoot() const = 0;
    virtual GameObject* loadingPanel() const = 0;

  protected:
    ~AppService() = default;
};

// The input switch through the app's service, or the scene's event system when the app runs
// without one (a test's bare game scene).
void SetInterfaceInput(bool state);

}  // namespace mirlobo
