#pragma once
// The app's service that outlives scene loads: the screen fades, the loading panel, the
// switch that blocks every interface touch, the black screen around interstitial adverts
// and the settings button.
#include <functional>

#include "platform/core/context.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "shell/kit/app_service.h"

namespace mirlobo {

class Image;
class Text;
namespace shell {
class Settings;
}

// The canvas orders around the settings gear: each scene draws its dialogs on a canvas of
// kDialogCanvasOrder, above its own screens; the gear's canvas lies between the two.
inline constexpr int kDialogCanvasOrder = 10;
inline constexpr int kSettingsCanvasOrder = 8;

class AppManager : public Component, public AppService {
  public:
    static AppManager*& i() { return InstanceRef<AppManager>(); }  // one per context

    static constexpr float kFadeSeconds = 0.5f;  // real seconds of a fade either way

    Image* imageFade = nullptr;           // the full-screen overlay above every screen
    Text* textLoading = nullptr;          // the loading panel's caption
    GameObject* loading = nullptr;        // the loading panel
    shell::Settings* settings = nullptr;  // the settings button and its panel
    GameObject* canvas = nullptr;         // the app's own interface root, above every scene

    // Registers as i and as the AppService (a second copy removes its own object) and
    // survives scene loads.
    void Awake() override;
    void OnDestroy() override;

    // Every interface touch on or off (the current scene's event system).
    void SetInput(bool state) override;
    bool inputEnabled() const;
    // The settings button shown or hidden; its panel closed.
    void SetSettings(bool state) override;
    // Overlay from black to clear over kFadeSeconds of real time, then hidden; then callback.
    void FadeIn(std::function<void()> callback = {});
    // Overlay from clear to black over kFadeSeconds of real time; then callback.
    void FadeOut(std::function<void()> callback);
    // To black, the action, back from black.
    void FadeOutIn(std::function<void()> action);
    void LoadMain() override;  // the main menu scene, through black
    void LoadGame();           // the game scene, under the loading panel
    void SetBlackScreen(bool state);
    // An interstitial advert between two screens; the callback always comes.
    void ShowInterstitial(std::function<void()> callback) override;
    GameObject* interfaceRoot() const override { return canvas; }
    GameObject* loadingPanel() const override { return loading; }

    // True from a scene load's request until its overlay is hidden.
    bool sceneLoading() const { return sceneLoading_; }
    // A new launch in this process: no load or fade is left running, the overlay and the
    // loading panel are hidden.
    void ResetForLaunch();

  private:
    Routine LoadSceneCR(int sceneBuildIndex, bool showLoading);
    void SetOverlay(bool shown, float alpha);
    bool sceneLoading_ = false;
};

// The app's service with its overlay canvas (the fade, the loading panel, the settings
// button's place); the one that exists already when there is one.
AppManager* CreateAppManager();

}  // namespace mirlobo
