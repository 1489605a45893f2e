/*
 * Shows the logo and then hands over to the main menu. Start sets off a chain of callbacks, fade
 * in, logo growth, hold, LoadMain, in which each step begins when the one before it ends.
 */
#include "shell/scenes/splash.h"

#include "platform/anim/tween.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_builder.h"
#include "shell/scenes/app_manager.h"
#include "shell/scenes/game_scene.h"

namespace mirlobo {

void Splash::Start() {
    AppManager* app = AppManager::i();
    if (!transformLogo || !app) return;
    // Shrunk before the fade starts, so the full-size logo does not show while the screen clears.
    transformLogo->localScale = {0, 0, 1};
    Ref<Splash> self(this);
    app->FadeIn([self] {
        Splash* splash = self.get();
        // The fade ends some time after Start, so the component and its logo are checked again
        // here.
        if (!splash || !splash->transformLogo) return;
        Tweens::Scale(*splash->transformLogo, 1.f, kLogoSeconds).SetEase(Ease::OutBack).OnComplete([] {
            // Real time: the menu follows even if the game's clock stands still.
            Tweens::DelayedCall(kHoldSeconds, [] {
                if (AppManager* a = AppManager::i()) a->LoadMain();
            });
        });
    });
}

void BuildSplashScene() {
    // The services exist before the splash starts: its first act is a fade.
    CreateAppManager();

    // The same colour as the background image below, so the two blend without a visible edge.
    MakeSceneCamera(Color::RGBA8(0xfd, 0xf3, 0xe1));

    MakeEventSystem();
    Canvas* canvas = MakeCanvas("Canvas", 0);
    MakeImage(canvas->gameObject(), "Background", AnchorPreset::Stretch, {0, 0}, {0, 0}, "",
              Color::RGBA8(0xfd, 0xf3, 0xe1))
        ->raycastTarget = false;
    Image* logo = MakeImage(canvas->gameObject(), "Logo", AnchorPreset::Center, {0, 60}, {640, 640},
                            "splash_logo");
    logo->preserveAspect = true;

    auto* go = GameObject::Create("Splash");
    go->SetActive(false);
    go->AddComponent<Splash>()->transformLogo = &logo->transform();
    go->SetActive(true);
}

}  // namespace mirlobo
