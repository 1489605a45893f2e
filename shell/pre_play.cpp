#include "shell/pre_play.h"

#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/anim/animation.h"
#include "platform/anim/clip.h"
#include "platform/io/settings_store.h"
#include "platform/ui/ui_builder.h"
#include "shell/sound_base.h"

namespace mirlobo {

std::string GoalDescription() {
    LevelManager* lm = LevelManager::i();
    return lm ? lm->GetTargetDescription() : "";
}

PrePlay* PrePlay::Build(GameObject* canvasRoot) {
    Image* banner = MakeImage(canvasRoot, "PanelPrePlay", AnchorPreset::Center, {0, 200}, {900, 220},
                              "ui_banner");
    banner->raycastTarget = false;
    GameObject* go = banner->gameObject();
    go->SetActive(false);
    auto* pp = go->AddComponent<PrePlay>();
    pp->textLevel = MakeText(go, "TextLevel", AnchorPreset::Center, {0, 30}, {800, 100}, "", 78);
    pp->textLevel->bold = true;
    go->AddComponent<Outline>()->effectColor = Color::RGBA8(0x5a, 0x2a, 0x0a);
    pp->textTargetDescription = MakeText(go, "TextTargetDescription", AnchorPreset::Center, {0, -50},
                                         {820, 70}, "", 46);
    // Slides in from the right, rests, slides out to the left.
    AnimationClip clip("PrePlay", kLength);
    clip.SetCurve(ClipChannel::PositionOffsetX,
                  AnimationCurve({{0, 1400}, {0.45f, 0}, {1.75f, 0}, {kLength, -1400}}));
    clip.AddEvent(0.05f, "SwishSound");
    clip.AddEvent(0.5f, "Rest");
    clip.AddEvent(kLength, "OnFinished");
    auto* anim = go->AddComponent<Animation>();
    anim->AddClip(std::move(clip));
    anim->On("SwishSound", [pp] { pp->SwishSound(); });
    anim->On("Rest", [pp] { pp->Rest(); });
    anim->On("OnFinished", [pp] { pp->OnFinished(); });
    return pp;
}

void PrePlay::OnEnable() {
    if (LevelManager* lm = LevelManager::i()) {
        if (textLevel) textLevel->text = "Level " + std::to_string(lm->currentLevel);
        if (textTargetDescription) textTargetDescription->text = GoalDescription();
    }
    if (auto* anim = GetComponent<Animation>()) {
        anim->speed = 1;
        anim->Play("PrePlay");
    }
    waiting_ = false;
    if (preBoosts) {
        // Opened again so that it clears the last level's selection.
        preBoosts->SetActive(false);
        preBoosts->SetActive(true);
    }
}

// With a pre-level boost in stock the banner rests, in place, until the player presses Play
// on the boosts' panel: the choice takes as long as it takes. Without one it goes on.
void PrePlay::Rest() {
    bool inStock = false;
    for (BoostType t : {BoostType::Stripes, BoostType::Colorful_bomb})
        inStock |= Settings::GetInt(BoostKey(t)) >= 1;
    if (!preBoosts || !preBoosts->activeInHierarchy() || !inStock) return;
    waiting_ = true;
    if (auto* anim = GetComponent<Animation>()) anim->speed = 0;
}

void PrePlay::Continue() {
    if (!waiting_) return;
    waiting_ = false;
    if (auto* anim = GetComponent<Animation>()) anim->speed = 1;
}

void PrePlay::SwishSound() {
    if (SoundBase::i()) SoundBase::i()->PlayClip("swish", 1);
}

void PrePlay::OnFinished() {
    // The pre-level boosts close with the banner, before the board slides in under them.
    if (preBoosts) preBoosts->SetActive(false);
    if (LevelManager* lm = LevelManager::i()) {
        lm->SetGameStatus(GameState::WaitForPopup);
        if (lm->gameStatus() == GameState::Pause) lm->SetGameStatus(GameState::WaitAfterClose);
    }
    gameObject()->SetActive(false);
}

}  // namespace mirlobo
