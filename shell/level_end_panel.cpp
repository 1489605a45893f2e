#include "shell/level_end_panel.h"

#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/anim/tween.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/ui/ui_builder.h"
#include "progress/init_script.h"
#include "progress/levels_map.h"
#include "shell/sound_base.h"

namespace mirlobo {

namespace {
bool LevelExists(int n) {
    return Resources::LoadText(LevelManager::LevelResource(n)).has_value();
}
}  // namespace

LevelEndPanel* LevelEndPanel::Build(GameObject* canvasRoot, bool win) {
    RectTransform* root = MakeRect(canvasRoot, win ? "MenuComplete" : "MenuFailed", AnchorPreset::Stretch,
                                   {0, 0}, {0, 0});
    GameObject* go = root->gameObject();
    go->SetActive(false);
    auto* panel = go->AddComponent<LevelEndPanel>();
    panel->win = win;
    // The shade keeps the board and the interface under the open panel from taking touches;
    // the box, its stars and its texts only show something and let touches through to it,
    // so that the button is the one part of the panel that takes a touch of its own.
    MakeImage(go, "Dim", AnchorPreset::Stretch, {0, 0}, {0, 0}, "", Color(0, 0, 0, 0.55f));
    Image* box = MakeImage(go, "Box", AnchorPreset::Center, {0, 60}, {900, 820}, "ui_panel");
    box->raycastTarget = false;
    GameObject* b = box->gameObject();
    panel->title = MakeText(b, "Title", AnchorPreset::TopCenter, {0, -150}, {820, 130}, "", 76,
                            Color::RGBA8(0x4a, 0x2c, 0x6a));
    panel->title->bold = true;
    if (win)
        for (int k = 0; k < 3; ++k)
            panel->starImages[k] = MakeImage(b, "Star" + std::to_string(k + 1), AnchorPreset::Center,
                                             {-220.f + 220.f * k, k == 1 ? 90.f : 60.f}, {180, 180},
                                             "icon_star_empty");
    for (Image* star : panel->starImages)
        if (star) star->raycastTarget = false;
    panel->score = MakeText(b, "Score", AnchorPreset::Center, {0, win ? -90.f : 20.f}, {800, 100}, "", 56,
                            Color::RGBA8(0x3a, 0x2c, 0x5a));
    Button* button = MakeButton(b, "Continue", AnchorPreset::BottomCenter, {win ? 0.f : 200.f, 90},
                                {win ? 460.f : 380.f, 160}, win ? "ui_button_green" : "ui_button_orange",
                                [panel] { panel->Continue(); });
    if (!win) {
        Button* map = MakeButton(b, "Map", AnchorPreset::BottomCenter, {-200, 90}, {380, 160},
                                 "ui_button_green", [panel] { panel->BackToMap(); });
        Text* t = MakeText(map->gameObject(), "Text", AnchorPreset::Stretch, {0, 8}, {0, 0}, "Map", 60);
        t->bold = true;
    }
    panel->buttonText = MakeText(button->gameObject(), "Text", AnchorPreset::Stretch, {0, 8}, {0, 0}, "", 60);
    panel->buttonText->bold = true;
    return panel;
}

void LevelEndPanel::OnEnable() {
    LevelManager* lm = LevelManager::i();
    if (!lm) return;
    if (win) {
        title->text = "Level complete!";
        for (int k = 0; k < 3; ++k)
            if (starImages[k]) {
                starImages[k]->sprite = lm->stars > k ? "icon_star" : "icon_star_empty";
                if (lm->stars > k) {
                    starImages[k]->transform().localScale = {0.2f, 0.2f, 1};
                    Tweens::Scale(starImages[k]->transform(), 1.f, 0.4f)
                        .SetDelay(0.25f + 0.3f * k)
                        .SetEase(Ease::OutBack)
                        .SetUpdate(true);
                    if (SoundBase::i())
                        Tweens::DelayedCall(0.25f + 0.3f * k, [k] {
                            if (SoundBase::i()) SoundBase::i()->PlayClip("star", k);
                        });
                }
            }
        buttonText->text = "Continue";
    } else {
        title->text = lm->limitType == LIMIT::TIME ? "Out of time" : "Out of moves";
        buttonText->text = "Try again";
    }
    score->text = "Score " + std::to_string(LevelManager::Score());
}

void LevelEndPanel::Continue() {
    LevelManager* lm = LevelManager::i();
    if (!lm) return;
    if (SoundBase::i()) SoundBase::i()->PlayClip("buttonLight");
    gameObject()->SetActive(false);
    if (!win) {
        // Another try costs a life; without one the player goes back to the map, where the
        // clock of the next life runs.
        if (InitScript::lifes() >= 1) {
            lm->SetGameStatus(GameState::PrepareGame);
            return;
        }
        lm->SetGameStatus(GameState::Map);
        return;
    }
    const int won = lm->currentLevel;
    if (LevelExists(won + 1)) {
        Settings::SetInt(kOpenLevelKey, won + 1);
        Settings::Save();
    }
    lm->SetGameStatus(GameState::Map);
    // The map puts the avatar on the last open level; when this win opened it, the avatar
    // starts on the level just won and walks there.
    LevelsMap* map = LevelsMap::instance();
    if (!map) return;
    const int last = map->GetLastestReachedLevel();
    if (last > won && map->GetLevel(won)) {
        map->TeleportToLevelInternal(won, true);
        map->WalkToLevelInternal(last);
    }
}

void LevelEndPanel::BackToMap() {
    LevelManager* lm = LevelManager::i();
    if (!lm) return;
    if (SoundBase::i()) SoundBase::i()->PlayClip("buttonLight");
    gameObject()->SetActive(false);
    lm->SetGameStatus(GameState::Map);
}

}  // namespace mirlobo
