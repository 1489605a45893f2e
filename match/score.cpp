// The level score: score popups, the explosion effect pool, the test whether every
// destruction has finished, and the stars and score bar that follow the score.
#include <string>

#include "match/game_sounds.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "platform/anim/animator.h"
#include "platform/io/resources.h"
#include "platform/physics/physics2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_text.h"
#include "platform/ui/slider.h"

namespace mirlobo {

namespace {

constexpr float kPopupLife = 1.4f;
constexpr float kPopupScale = 1.f / 1.5f;
constexpr float kEffectInUse = 1.f;
constexpr int kEffectRestColor = 10;  // the effect's animation rests at this colour

// Hides a pool effect again once its explosion has played.
Routine ReturnToPool(Ref<GameObject> effect) {
    // The effect is held by a Ref across the wait because it may be destroyed within that second,
    // hence the test right after it.
    co_await WaitForSeconds(kEffectInUse);
    if (!effect) co_return;
    if (auto* a = effect->GetComponent<Animator>()) {
        a->SetTrigger("stop");
        a->SetInteger("color", kEffectRestColor);
    }
    // Disabling the renderer is what frees the effect: GetExplFromPool takes a disabled one as
    // available.
    if (auto* sr = effect->GetComponent<SpriteRenderer>()) sr->SetEnabled(false);
}

}  // namespace

// The points are added and the bar and stars refreshed before any early return, so they count even
// with popups switched off or no popup template.
void LevelManager::PopupScore(int value, Vec3 pos, int color) {
    Statics().Score += value;
    UpdateBar();
    CheckStars();
    if (!showPopupScores) return;
    if (!canvasScore) canvasScore = GameObject::Find("CanvasScore");
    if (!canvasScore) canvasScore = GameObject::Create("CanvasScore");  // a scene without one
    GameObject* popup = Resources::Instantiate(popupScore, canvasScore.get());
    if (!popup) return;
    if (auto* text = popup->GetComponentInChildren<WorldText>(true)) {
        text->text = std::to_string(value);
        // Colours outside the tables keep the template's.
        if (color >= 0 && color < static_cast<int>(scoresColors.size())) {
            // The outline table is tested separately because it may be shorter: with six fill
            // colours and four outlines, colour 4 changes the fill and keeps the template's
            // outline.
            text->color = scoresColors[static_cast<size_t>(color)];
            if (color < static_cast<int>(scoresColorsOutline.size()))
                text->outlineColor = scoresColorsOutline[static_cast<size_t>(color)];
        }
    }
    popup->transform().SetPosition(pos);
    popup->transform().localScale = {kPopupScale, kPopupScale, kPopupScale};
    Destroy(popup, kPopupLife);
}

// The enabled renderer serves as the in-use mark. The caller gets an effect that is already
// visible and has its return scheduled, so it must not hand it back. The result is null when no
// effect is free; the pool does not grow here.
GameObject* LevelManager::GetExplFromPool() {
    for (GameObject* effect : itemExplPool) {
        if (!effect || effect->destroyed()) continue;
        auto* sr = effect->GetComponent<SpriteRenderer>();
        if (!sr || sr->enabled()) continue;
        sr->SetEnabled(true);
        StartCoroutine(ReturnToPool(effect));
        return effect;
    }
    return nullptr;
}

bool LevelManager::IsAllDestoyFinished() const {
    if (!scene_.GameField) return true;
    const int itemLayer = LayerMask::NameToLayer("Item");
    for (const auto& child : scene_.GameField->children()) {
        if (child->destroyed() || child->layer != itemLayer) continue;
        const Item* piece = child->GetComponent<Item>();
        // A child on the item layer without an Item keeps the answer at false for as long as it
        // exists.
        if (!piece) return false;
        if (piece->destroying && !piece->animationFinished) return false;
    }
    return true;
}

// Goals are recorded apart from the marks, so a star counts even without its mark object. With
// thresholds 100, 200 and 300, a jump from 50 to 250 reaches stars 1 and 2 in one call.
void LevelManager::CheckStars() {
    const int thresholds[3] = {star1, star2, star3};
    GameObject* marks[3] = {hud_.star1Anim, hud_.star2Anim, hud_.star3Anim};
    for (int k = 0; k < 3; ++k)
        if (Score() >= thresholds[k]) goals_.ReachStar(k + 1);
    for (int k = 0; k < 3; ++k) {
        // This runs on every score change; the active mark shows that the star was already
        // announced, so its sound is not repeated.
        if (Score() < thresholds[k] || !marks[k] || marks[k]->activeSelf()) continue;
        if (GameSounds::current()) GameSounds::current()->PlayClip("getStarIngr");
        marks[k]->SetActive(true);
    }
}

void LevelManager::UpdateBar() {
    // The test on star3 also guards the division below. A score of 150 with star3 at 300 sets 0.5;
    // a score beyond star3 gives more than 1, which is not clamped here.
    if (!hud_.scoreBar || star3 <= 0) return;
    hud_.scoreBar->SetValue(static_cast<float>(Score()) / static_cast<float>(star3));
}

}  // namespace mirlobo
