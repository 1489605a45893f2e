#include "shell/scenes/app_manager.h"

#include "shell/scenes/game_scene.h"

#include "platform/anim/tween.h"
#include "platform/core/engine.h"
#include "platform/io/language_table.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_builder.h"
#include "platform/web/page_screen.h"
#include "shell/ads/ad_manager.h"
#include "shell/scenes/settings_panel.h"
#include "shell/shops/menu_more_games.h"

namespace mirlobo {

namespace {
// Above every scene's canvases, the level's error panel included.
constexpr int kOverlayOrder = 1000;
}  // namespace

static_assert(kSettingsCanvasOrder < kDialogCanvasOrder, "the scenes' dialogs cover the settings gear");

void AppManager::Awake() {
    if (i() && i() != this) {
        Destroy(gameObject());
        return;
    }
    i() = this;
    AppService::current() = this;
    gameObject()->DontDestroyOnLoad();
}

void AppManager::OnDestroy() {
    if (i() == this) i() = nullptr;
    if (AppService::current() == this) AppService::current() = nullptr;
}

void AppManager::SetInput(bool state) {
    if (EventSystem* es = EventSystem::current()) es->SetInput(state);
}

bool AppManager::inputEnabled() const {
    EventSystem* es = EventSystem::current();
    return !es || es->inputEnabled();
}

void AppManager::SetSettings(bool state) {
    if (settings) settings->Set(state);
}

void AppManager::SetOverlay(bool shown, float alpha) {
    if (!imageFade) return;
    Tweens::Kill(imageFade);
    imageFade->color = Color(0, 0, 0, alpha);
    imageFade->gameObject()->SetActive(shown);
}

void AppManager::FadeIn(std::function<void()> callback) {
    if (!imageFade) {
        if (callback) callback();
        return;
    }
    SetOverlay(true, 1);
    // The page's loading screen stays over the black until the screen has faded in.
    PageScreenFading(true);
    Ref<AppManager> self(this);
    Tweens::Fade(*imageFade, 0, kFadeSeconds).SetUpdate(true).OnComplete([self, callback] {
        PageScreenFading(false);
        if (AppManager* app = self.get(); app && app->imageFade)
            app->imageFade->gameObject()->SetActive(false);
        if (callback) callback();
    });
}

void AppManager::FadeOut(std::function<void()> callback) {
    if (!imageFade) {
        if (callback) callback();
        return;
    }
    SetOverlay(true, 0);
    Tweens::Fade(*imageFade, 1, kFadeSeconds).SetUpdate(true).OnComplete([callback] {
        if (callback) callback();
    });
}

void AppManager::FadeOutIn(std::function<void()> action) {
    Ref<AppManager> self(this);
    FadeOut([self, action] {
        if (action) action();
        if (AppManager* app = self.get()) app->FadeIn();
    });
}

void AppManager::LoadMain() {
    // One load at a time: a second request while one runs (the back key pressed twice in the
    // fade) would load the scene twice.
    if (sceneLoading_) return;
    sceneLoading_ = true;
    StartCoroutine(LoadSceneCR(kMainScene, false));
}

void AppManager::LoadGame() {
    if (sceneLoading_) return;
    sceneLoading_ = true;
    StartCoroutine(LoadSceneCR(kGameScene, true));
}

Routine AppManager::LoadSceneCR(int sceneBuildIndex, bool showLoading) {
    if (!showLoading) {
        if (imageFade) {
            SetOverlay(true, 0);
            co_await Tweens::Fade(*imageFade, 1, kFadeSeconds).SetUpdate(true).WaitForCompletion();
        }
    } else {
        if (textLoading) textLoading->text = LocalizedText("Loading");
        if (loading) loading->SetActive(true);
    }
    // The old scene's tweens and delayed calls end here, so none acts on the new scene.
    Tweens::KillAll();
    PageScreenFading(false);  // a fade in that was cut short never ends by itself
    Engine& engine = Engine::Get();
    engine.LoadScene(sceneBuildIndex);
    while (engine.sceneLoadPending()) co_await NextFrame();
    if (loading) loading->SetActive(false);
    if (imageFade) co_await Tweens::Fade(*imageFade, 0, kFadeSeconds).SetUpdate(true).WaitForCompletion();
    if (imageFade) imageFade->gameObject()->SetActive(false);
    sceneLoading_ = false;
}

void AppManager::SetBlackScreen(bool state) {
    SetOverlay(state, state ? 1.f : 0.f);
}

void AppManager::ShowInterstitial(std::function<void()> callback) {
    // The black screen stands behind the advert (drawn above it) and hides the screens
    // changing under it; it goes when the advert part reports back, which it always does.
    SetBlackScreen(true);
    Ref<AppManager> self(this);
    auto done = [self, callback = std::move(callback)] {
        if (AppManager* app = self.get()) app->SetBlackScreen(false);
        if (callback) callback();
    };
    AdManager* ads = AdManager::i();
    if (ads && ads->adInterstitial)
        ads->adInterstitial->Show(std::move(done));
    else
        done();
}

void AppManager::ResetForLaunch() {
    StopAllCoroutines();
    sceneLoading_ = false;
    if (settings) settings->Set(false);
    SetOverlay(false, 0);
    PageScreenFading(false);
    if (loading) loading->SetActive(false);
}

AppManager* CreateAppManager() {
    if (AppManager* app = AppManager::i()) return app;
    Canvas* canvas = MakeCanvas("AppManager", kOverlayOrder);
    GameObject* root = canvas->gameObject();
    root->SetActive(false);
    auto* app = root->AddComponent<AppManager>();
    app->canvas = root;
    // The settings button with its panel, and the other games shown and hidden with it, on a
    // canvas of their own under the scenes' dialogs: an open dialog's shade covers them like
    // the rest of the screen. (On the overlay's canvas the gear was drawn over every dialog
    // and opened the column on top of it.)
    Canvas* settingsCanvas = MakeCanvas("AppSettings", kSettingsCanvasOrder);
    GameObject* settingsRoot = settingsCanvas->gameObject();
    settingsRoot->DontDestroyOnLoad();
    settingsRoot->SetActive(false);
    MenuMoreGames* moreGames = MenuMoreGames::Build(settingsRoot);
    app->settings = shell::Settings::Build(settingsRoot, moreGames);
    settingsRoot->SetActive(true);
    // The loading panel: a dark band with its caption across the middle of the screen.
    Image* panel = MakeImage(root, "Loading", AnchorPreset::Center, {0, 0}, {1080, 260}, "ui_dim",
                             Color(0, 0, 0, 0.7f));
    app->textLoading = MakeText(panel->gameObject(), "TextLoading", AnchorPreset::Stretch, {0, 0}, {0, 0}, "",
                                96, Color::RGBA8(255, 236, 150));
    app->textLoading->bold = true;
    app->loading = panel->gameObject();
    app->loading->SetActive(false);
    // The fade overlay over everything, the loading panel included; it catches every touch
    // while it is shown.
    app->imageFade = MakeImage(root, "ImageFade", AnchorPreset::Stretch, {0, 0}, {0, 0}, "",
                               Color(0, 0, 0, 0));
    app->imageFade->gameObject()->SetActive(false);
    root->SetActive(true);
    return app;
}

}  // namespace mirlobo
