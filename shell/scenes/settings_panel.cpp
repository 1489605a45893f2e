#include "shell/scenes/settings_panel.h"

#include "platform/anim/tween.h"
#include "platform/io/settings_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_builder.h"
#include "shell/audio/settings_keys.h"
#include "shell/audio/sound_base.h"
#include "shell/help/help.h"
#include "shell/kit/language_switch.h"
#include "shell/kit/menu_ui.h"
#include "shell/menus/menu_pause.h"
#include "shell/shops/menu_more_games.h"

namespace mirlobo::shell {

namespace {
// The column: five round buttons one above the other.
constexpr float kIconSize = 140;
constexpr float kIconStep = 160;
constexpr float kColumnPadding = 30;
}  // namespace

bool Settings::panelShown() const {
    return panel && panel->activeSelf();
}

void Settings::ShowPanel(bool shown) {
    if (!panel) return;
    panel->SetActive(shown);
    if (shown) Refresh();
    SettingsOnToggle().Invoke();
    // The band follows the column: shown with it and never left behind when it closes, also
    // after the player hid the band alone or the column was closed without a toggle.
    if (moreGames && moreGames->gameObject()->activeSelf() != shown)
        moreGames->gameObject()->SetActive(shown);
}

void Settings::Set(bool state) {
    if (buttonSettings) buttonSettings->gameObject()->SetActive(state);
    // Closing the column here also takes the other-games band away: a column closed without
    // a word to the band would leave the other games on the next screen (a level, the
    // game scene's loading) with no way to close them.
    if (panelShown()) ShowPanel(false);
}

void Settings::Toggle() {
    ShowPanel(!panelShown());
}

void Settings::Refresh() {
    if (buttonMusic) buttonMusic->SetGray(!MenuPause::MusicOn());
    if (buttonSound) buttonSound->SetGray(!MenuPause::SoundOn());
    const LanguageSwitch* lang = LanguageSwitch::current();
    const int current = lang ? lang->CurrentLanguage() : language_;
    if (imageLanguage && current >= 0 && current < static_cast<int>(spriteLanguages.size()))
        imageLanguage->sprite = spriteLanguages[static_cast<size_t>(current)];
}

void Settings::ToggleSound() {
    const int state = MenuPause::SoundOn() ? 0 : 1;
    if (SoundBase* s = SoundBase::i()) {
        s->SetSound(state);
    } else {
        ::mirlobo::Settings::SetInt(kSoundKey, state);
        ::mirlobo::Settings::Save();
    }
    Refresh();
}

void Settings::ToggleMusic() {
    const int state = MenuPause::MusicOn() ? 0 : 1;
    if (MusicBase* m = MusicBase::i()) {
        m->SetMusic(state);
    } else {
        ::mirlobo::Settings::SetInt(kMusicKey, state);
        ::mirlobo::Settings::Save();
    }
    Refresh();
}

void Settings::ToggleLanguage() {
    if (SoundBase* s = SoundBase::i()) s->PlayClip("button");
    LanguageSwitch* lang = LanguageSwitch::current();
    const int languages = lang ? lang->Languages() : static_cast<int>(spriteLanguages.size());
    const int current = lang ? lang->CurrentLanguage() : language_;
    const int next = current + 1 < languages ? current + 1 : 0;
    if (lang)
        lang->SetLanguage(next);
    else
        language_ = next;
    Refresh();
}

void Settings::Help() {
    if (panelShown()) ShowPanel(false);
    ::mirlobo::Help::Show(true);
}

void Settings::MoreGames() {
    if (moreGames) moreGames->Toggle();
}

void SettingsAnimation::OnEnable() {
    Transform& t = transform();
    t.localScale = {1, 0, 1};
    Tweens::Kill(gameObject());
    // Real time: the column unfolds alike in a paused game.
    Tweens::ScaleY(t, 1, kSeconds).SetEase(Ease::InOutExpo).SetUpdate(true);
}

Settings* Settings::Build(GameObject* parent, MenuMoreGames* moreGames) {
    RectTransform* root = MakeRect(parent, "SettingsMenu", AnchorPreset::Stretch, {0, 0}, {0, 0});
    auto* s = root->gameObject()->AddComponent<Settings>();
    s->moreGames = moreGames;
    s->spriteLanguages = {"lang_en", "lang_es", "lang_fr", "lang_de"};
    Ref<Settings> self(s);
    auto act = [self](void (Settings::*f)()) {
        return [self, f] {
            if (Settings* p = self.get()) (p->*f)();
        };
    };
    // The gear, in the bottom right corner, clear of every dialog's box.
    s->buttonSettings = MakeIconButton(root->gameObject(), "Settings", AnchorPreset::BottomRight, {-40, 40},
                                       160, "icon_settings", act(&Settings::Toggle), kButtonDelay);
    s->buttonSettings->gameObject()->SetActive(false);

    // The column above the gear; its pivot is its bottom edge, so it unfolds upwards.
    const int buttons = 5;
    const float height = 2 * kColumnPadding + kIconStep * (buttons - 1) + kIconSize;
    Image* column = MakeImage(root->gameObject(), "Panel", AnchorPreset::BottomRight, {-30, 215},
                              {kIconSize + 2 * kColumnPadding, height}, "ui_panel");
    column->type = ImageType::Sliced;
    column->border = {40, 60, 40, 60};
    GameObject* col = column->gameObject();
    s->panel = col;
    struct Entry {
        const char* name;
        const char* icon;
        void (Settings::*action)();
        float delay;
    };
    // The switches act at once, like those of the pause menu.
    const Entry entries[] = {{"Music", "icon_music", &Settings::ToggleMusic, 0},
                             {"Sound", "icon_sound", &Settings::ToggleSound, 0},
                             {"Language", "lang_en", &Settings::ToggleLanguage, kButtonDelay},
                             {"Help", "icon_help", &Settings::Help, kButtonDelay},
                             {"MoreGames", "icon_more_games", &Settings::MoreGames, kButtonDelay}};
    float y = -kColumnPadding;
    for (const Entry& e : entries) {
        AnimatedButtonDelay* b = MakeIconButton(col, e.name, AnchorPreset::TopCenter, {0, y}, kIconSize,
                                                e.icon, act(e.action), e.delay);
        y -= kIconStep;
        const std::string name = e.name;
        if (name == "Music") s->buttonMusic = b;
        if (name == "Sound") s->buttonSound = b;
        if (name == "Language") {
            b->soundType = SoundType::None;  // the language switch sounds itself
            GameObject* icon = b->gameObject()->FindChild("Icon");
            s->imageLanguage = icon ? icon->GetComponent<Image>() : nullptr;
        }
    }
    col->AddComponent<SettingsAnimation>();
    col->SetActive(false);
    return s;
}

}  // namespace mirlobo::shell
