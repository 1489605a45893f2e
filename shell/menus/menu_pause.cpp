#include "shell/menus/menu_pause.h"

#include "match/level_manager.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/io/settings_store.h"
#include "platform/ui/focus.h"
#include "shell/audio/settings_keys.h"
#include "shell/audio/sound_base.h"
#include "shell/kit/game_manager.h"
#include "shell/kit/menu_texts.h"
#include "shell/kit/menu_ui.h"

namespace mirlobo {

namespace {
// With no level manager the state reads as Map, so the checks for Playing and Pause below fail and
// their callers do nothing.
GameState State() {
    LevelManager* lm = LevelManager::i();
    return lm ? lm->gameStatus() : GameState::Map;
}
void SetState(GameState s) {
    if (LevelManager* lm = LevelManager::i()) lm->SetGameStatus(s);
}
void SetText(Text* t, std::string_view key) {
    if (t) t->text = MenuText(key);
}
}  // namespace

// ---- confirmation ----

MenuConfirm* MenuConfirm::Build(GameObject* canvasRoot) {
    const DialogFrame f = MakeDialog(canvasRoot, "MenuConfirm", {0, 40}, {860, 860});
    auto* menu = f.root->AddComponent<MenuConfirm>();
    using menu_ui::kInk;
    menu->textHeader = MakeHeader(f.box, "TextHeader", AnchorPreset::TopCenter, {0, -75}, {640, 110}, "", 76);
    menu->textTitle = MakeCaption(f.box, "TextTitle", AnchorPreset::TopCenter, {0, -200}, {740, 80}, "", 52,
                                  kInk);
    menu->text = MakeCaption(f.box, "Text", AnchorPreset::TopCenter, {0, -360}, {740, 200}, "", 44, kInk,
                             false);
    AnimatedButtonDelay* yes = MakeDelayButton(f.box, "Yes", AnchorPreset::BottomCenter, {-190, 110},
                                               {340, 150}, "ui_button_orange", "",
                                               [menu] { menu->Confirm(); });
    AnimatedButtonDelay* no = MakeDelayButton(
        f.box, "No", AnchorPreset::BottomCenter, {190, 110}, {340, 150}, "ui_button_green", "",
        [menu] { menu->CloseButton(); }, AnimatedButtonDelay::kDismissDelay);
    menu->textConfirmYes = ButtonCaption(yes);
    menu->textConfirmNo = ButtonCaption(no);
    return menu;
}

// A new call replaces the action of the previous one, so only the latest question can be
// confirmed. The texts and the action are in place before the object is activated.
void MenuConfirm::Show(const std::string& msg, std::function<void()> confirm) {
    if (text) text->text = msg;
    onConfirm = std::move(confirm);
    SetText(textHeader, "Quit");
    SetText(textTitle, "ConfirmTitle");
    SetText(textConfirmYes, "ConfirmYes");
    SetText(textConfirmNo, "ConfirmNo");
    gameObject()->SetActive(true);
}

void MenuConfirm::Confirm() {
    // Closed before the action runs: a close after it would also shut a dialog that the action had
    // just reopened.
    CloseMenu();
    // Taken out first: the action may show this dialog again with another one.
    auto action = std::move(onConfirm);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    onConfirm = nullptr;
    if (action) action();
}

// ---- pause ----

bool MenuPause::MusicOn() {
    // The live object's flag wins over the stored setting. A setting that was never written counts
    // as on, through the default of 1.
    if (MusicBase* m = MusicBase::i()) return m->music;
    return Settings::GetInt(kMusicKey, 1) == 1;
}

bool MenuPause::SoundOn() {
    if (SoundBase* s = SoundBase::i()) return s->sound;
    return Settings::GetInt(kSoundKey, 1) == 1;
}

MenuPause* MenuPause::Build(GameObject* canvasRoot) {
    const DialogFrame f = MakeDialog(canvasRoot, "MenuPause", {0, 40}, {860, 1160});
    auto* menu = f.root->AddComponent<MenuPause>();
    menu->textGamePaused = MakeHeader(f.box, "TextGamePaused", AnchorPreset::TopCenter, {0, -80}, {640, 120},
                                      "", 80);
    struct Row {
        const char* name;
        const char* sprite;
        Text** text;
        void (MenuPause::*action)();
    };
    const Row rows[] = {{"Resume", "ui_button_green", &menu->textResume, &MenuPause::Resume},
                        {"Restart", "ui_button_orange", &menu->textRestart, &MenuPause::Restart},
                        {"Quit", "ui_button_red", &menu->textQuit, &MenuPause::Quit}};
    float y = -250;
    for (const Row& r : rows) {
        auto action = r.action;
        AnimatedButtonDelay* b = MakeDelayButton(f.box, r.name, AnchorPreset::TopCenter, {0, y}, {520, 160},
                                                 r.sprite, r.name, [menu, action] { (menu->*action)(); });
        *r.text = ButtonCaption(b);
        if (r.action == &MenuPause::Resume) b->gameObject()->AddComponent<FocusFirst>();
        y -= 200;
    }
    // The switches act at once: nothing is left pending while the player flips them.
    menu->buttonMusic = MakeIconButton(
        f.box, "Music", AnchorPreset::BottomCenter, {-120, 120}, 150, "icon_music",
        [menu] { menu->ToggleMusic(); }, 0);
    menu->buttonSound = MakeIconButton(
        f.box, "Sound", AnchorPreset::BottomCenter, {120, 120}, 150, "icon_sound",
        [menu] { menu->ToggleSound(); }, 0);
    return menu;
}

void MenuPause::Regrey() {
    if (buttonMusic) buttonMusic->SetGray(!MusicOn());
    if (buttonSound) buttonSound->SetGray(!SoundOn());
}

void MenuPause::OnShown() {
    // Kept for OnBackKey, which compares it with the current frame; -1 when there is no engine.
    shownFrame_ = Engine::Instance() ? Engine::Instance()->frame() : -1;
    Regrey();
    SetText(textGamePaused, "GamePaused");
    SetText(textResume, "Resume");
    SetText(textRestart, "Restart");
    SetText(textQuit, "Quit");
    // Opened in a state other than Playing, the menu leaves that state alone, and OnBackKey
    // resumes only from Pause.
    if (State() == GameState::Playing) SetState(GameState::Pause);
}

void MenuPause::Resume() {
    CloseMenu();
    SetState(GameState::Playing);
}

// For example, a menu shown in frame 500 ignores a back key handled in frame 500 and resumes on
// one in frame 501.
void MenuPause::OnBackKey() {
    // The release that opened the menu (the back key while playing) does not close it too.
    if (Engine::Instance() && Engine::Instance()->frame() == shownFrame_) return;
    if (State() == GameState::Pause) Resume();
}

// Build leaves menuConfirm null, so whoever creates the two dialogs must link them; until then
// Restart and Quit do nothing. The pause menu is closed only inside the closure, so it stays open
// behind the question.
void MenuPause::Restart() {
    if (!menuConfirm) return;
    menuConfirm->Show(MenuText("ConfirmRestart"), [this] {
        CloseMenu();
        if (GameManager* gm = GameManager::i()) gm->Again();
        // Outside the null check, so time runs at normal speed again even without a GameManager.
        Time::timeScale() = 1;
    });
}

void MenuPause::Quit() {
    if (!menuConfirm) return;
    menuConfirm->Show(MenuText("ConfirmQuit"), [this] {
        CloseMenu();
        if (GameManager* gm = GameManager::i()) gm->BackToMenu();
        Time::timeScale() = 1;
    });
}

// The new value is the opposite of what SoundOn reports. It goes through the live object when
// there is one, otherwise straight to the settings with a flush. Regrey comes last because it
// reads the state back.
void MenuPause::ToggleSound() {
    const int state = SoundOn() ? 0 : 1;
    if (SoundBase* s = SoundBase::i()) {
        s->SetSound(state);
    } else {
        Settings::SetInt(kSoundKey, state);
        Settings::Save();
    }
    Regrey();
}

void MenuPause::ToggleMusic() {
    const int state = MusicOn() ? 0 : 1;
    if (MusicBase* m = MusicBase::i()) {
        m->SetMusic(state);
    } else {
        Settings::SetInt(kMusicKey, state);
        Settings::Save();
    }
    Regrey();
}

// The state is not changed here: MenuPause::OnShown makes the move from Playing to Pause.
void GUIEvents::Pause() {
    GameManager* gm = GameManager::i();
    if (!gm || State() != GameState::Playing) return;
    gm->ShowMenu(gm->menuPause);
}

}  // namespace mirlobo
