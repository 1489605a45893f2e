#pragma once
// The app's service that outlives scene loads: the screen fades, the loading panel, the
// switch that blocks every interface touch, the black screen around interstitial adverts
// and the settings button.
#include <functional>

#include "platform/core/context.h"
#include "platform/core/object.h"

namespace mirlobo {

class Image;
class Text;

class AppManager : public Component {
  public:
    static AppManager*& i() { return InstanceRef<AppManager>(); }  // one per context

    Image* imageFade = nullptr;      // the full-screen overlay above every screen
    Text* textLoading = nullptr;     // the loading panel's caption
    GameObject* loading = nullptr;   // the loading panel
    GameObject* settings = nullptr;  // the settings button and its panel

    // Registers as i (a second copy removes its own object) and survives scene loads.
    void Awake() override;
    void OnDestroy() override;

    // Every interface touch on or off (the current scene's event system).
    void SetInput(bool state);
    bool inputEnabled() const;
    void SetSettings(bool state);
    void FadeIn(std::function<void()> callback = {});
    void FadeOut(std::function<void()> callback);
    void FadeOutIn(std::function<void()> action);
    void LoadMain();
    void LoadGame();
    void SetBlackScreen(bool state);
    // An interstitial advert between two screens; the callback always comes.
    void ShowInterstitial(std::function<void()> callback);

    // Scene indices.
    static constexpr int kSplashScene = 0;
    static constexpr int kMainScene = 1;
    static constexpr int kGameScene = 2;
};

// The input switch through the app's service, or the scene's event system when the app runs
// without one (a test's bare game scene).
void SetInterfaceInput(bool state);

}  // namespace mirlobo
