/*
 * Builds the main menu's objects and runs the flow behind them. BuildMainScene fills in the
 * component's pointers while its object is inactive and activates it last, so Start finds them
 * set. From Start control passes through the privacy notice, if there is one, to Continue, which
 * reveals the buttons that lead to Play and Quit. The component tests its pointers before use, so
 * a part left null is skipped.
 */
#include "shell/scenes/main_menu.h"

#include "platform/anim/tween.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/focus.h"
#include "platform/ui/ui_builder.h"
#include "shell/audio/sound_base.h"
#include "shell/help/help.h"
#include "shell/kit/animated_button_delay.h"
#include "shell/kit/menu_texts.h"
#include "shell/menus/menu_privacy_policy.h"
#include "shell/menus/menu_rate.h"
#include "shell/scenes/app_manager.h"
#include "shell/scenes/game_scene.h"

namespace mirlobo {

void Main::Start() {
    if (AppManager* app = AppManager::i()) app->SetSettings(true);
    if (MusicBase* music = MusicBase::i()) music->PlayMusic(0);
    if (title) {
        // Flattened now, not when the tween begins, so the title stays unseen through the delay.
        // With a delay of 1 s and a growth of 0.75 s it reaches full size after 1.75 s; OutBack
        // overshoots 1 slightly before settling.
        title->localScale = {0, 0, 1};
        // Real time, as every animation of the screens: a game left in pause (time scale 0)
        // for the main menu still shows its title.
        Tweens::Scale(*title, 1.f, kTitleSeconds)
            .SetEase(Ease::OutBack)
            .SetDelay(kTitleDelay)
            .SetUpdate(true);
    }
    // The notice may call back much later, so the callback holds a Ref and looks the component up
    // then, doing nothing if it is gone.
    Ref<Main> self(this);
    auto proceed = [self] {
        if (Main* m = self.get()) m->Continue();
    };
    // Without a notice the menu continues at once; otherwise the buttons stay hidden until proceed
    // runs.
    if (menuPrivacyPolicy)
        menuPrivacyPolicy->Show(proceed);
    else
        proceed();
}

void Main::Continue() {
    if (menuRate) menuRate->Show();
    if (buttonPlay) buttonPlay->SetActive(true);
    if (buttonQuit) buttonQuit->SetActive(true);
}

void Main::Quit() {
    if (SoundBase* s = SoundBase::i()) s->PlayClip("buttonLight");
    Engine::Get().RequestQuit();
}

void Main::Play() {
    if (SoundBase* s = SoundBase::i()) s->PlayClip("buttonLight");
    // Asked for before the load begins, so that the request is already in place when the game
    // scene comes up.
    Help::AskOnNextGameScene();
    if (AppManager* app = AppManager::i()) app->LoadGame();
}

void BuildMainScene() {
    // Must come before the component starts: Start and Play reach the app manager through
    // AppManager::i() and skip their step when it returns null.
    CreateAppManager();

    MakeSceneCamera(Color::RGBA8(0x8e, 0x7c, 0xc3));

    MakeEventSystem();
    Canvas* canvas = MakeCanvas("Canvas", 0);
    GameObject* root = canvas->gameObject();
    // The picture fills the whole canvas, so it is kept from taking pointer presses.
    MakeImage(root, "Background", AnchorPreset::Stretch, {0, 0}, {0, 0}, "menu_bg")->raycastTarget = false;
    Image* title = MakeImage(root, "Title", AnchorPreset::TopCenter, {0, -480}, {960, 427}, "logo");
    title->preserveAspect = true;
    title->raycastTarget = false;

    auto* mainGo = GameObject::Create("Main");
    mainGo->SetActive(false);
    Main* menu = mainGo->AddComponent<Main>();

    // The play button, hidden until the privacy notice is accepted.
    Image* play = MakeImage(root, "ButtonPlay", AnchorPreset::BottomCenter, {0, 520}, {560, 200},
                            "ui_button_green");
    auto* button = play->gameObject()->AddComponent<AnimatedButtonDelay>();
    button->soundType = SoundType::None;  // Play sounds itself
    play->gameObject()->AddComponent<FocusFirst>();
    Ref<Main> mainRef(menu);
    button->onClick.Add([mainRef] {
        if (Main* m = mainRef.get()) m->Play();
    });
    Text* label = Localize(
        MakeText(play->gameObject(), "Text", AnchorPreset::Stretch, {0, 10}, {0, 0}, "", 96), "ButtonPlay");
    label->bold = true;
    label->gameObject()->AddComponent<Outline>()->effectColor = Color::RGBA8(30, 90, 30);
    // Deactivating the object hides its label too; Continue activates both together.
    play->gameObject()->SetActive(false);

#ifndef __EMSCRIPTEN__
    // The desktop's way out, under the play button and shown with it.
    Image* quit = MakeImage(root, "ButtonQuit", AnchorPreset::BottomCenter, {0, 330}, {400, 150},
                            "ui_button_red");
    auto* quitButton = quit->gameObject()->AddComponent<AnimatedButtonDelay>();
    quitButton->soundType = SoundType::None;  // Quit sounds itself
    quitButton->onClick.Add([mainRef] {
        if (Main* m = mainRef.get()) m->Quit();
    });
    Text* quitLabel = Localize(
        MakeText(quit->gameObject(), "Text", AnchorPreset::Stretch, {0, 8}, {0, 0}, "", 72), "Quit");
    quitLabel->bold = true;
    quitLabel->gameObject()->AddComponent<Outline>()->effectColor = Color::RGBA8(110, 20, 30);
    quit->gameObject()->SetActive(false);
    // Set in this branch only, so in the browser build the pointer stays null and Continue passes
    // over it.
    menu->buttonQuit = quit->gameObject();
#endif

    menu->title = &title->transform();
    menu->buttonPlay = play->gameObject();
    // The dialogs on a canvas above the menu's own, so that they cover the settings gear too.
    GameObject* dialogs = MakeCanvas("CanvasDialogs", kDialogCanvasOrder)->gameObject();
    menu->menuRate = MenuRate::Build(dialogs);
    menu->menuPrivacyPolicy = MenuPrivacyPolicy::Build(dialogs);
    // Keep this after the last assignment to menu: a pointer set later could be missed by Start.
    mainGo->SetActive(true);
}

}  // namespace mirlobo
