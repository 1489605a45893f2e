// The colour mix: a third of the board's plain pieces take one random colour; and the
// growing explosion effect.
#include "match/color_mix.h"

#include <string_view>
#include <vector>

#include "match/game_sounds.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "platform/anim/clip.h"
#include "platform/anim/tween.h"
#include "platform/core/random.h"
#include "platform/io/resources.h"
#include "platform/physics/physics2d.h"

namespace mirlobo {

namespace {

constexpr float kRecolourEvery = 0.01f;
constexpr float kEffectLife = 0.5f;

void PlaySound(std::string_view field) {
    if (GameSounds::current()) GameSounds::current()->PlayClip(field);
}

void ShowEffect(std::string_view path, Vec3 at) {
    if (GameObject* fx = Resources::Instantiate(path)) {
        fx->transform().SetPosition(at);
        Destroy(fx, kEffectLife);
    }
}

Routine Recolour(std::vector<Ref<Item>> pieces, int color) {
    for (const Ref<Item>& piece : pieces) {
        if (piece) {
            piece->SetColor(color);
            piece->PlayDestroyAnimation("appear");
        }
        co_await WaitForSeconds(kRecolourEvery);
    }
}

}  // namespace

void LevelManager::SetColorToRandomItems() {
    const int color = Random::Range(0, colorLimit);
    int pieces = 0;
    if (scene_.GameField) {
        const int itemLayer = LayerMask::NameToLayer("Item");
        for (const auto& child : scene_.GameField->children())
            if (!child->destroyed() && child->layer == itemLayer) ++pieces;
    }
    std::vector<Ref<Item>> chosen;
    for (Item* piece : GetRandomItems(pieces / 3)) chosen.emplace_back(piece);
    StartCoroutine(Recolour(std::move(chosen), color));
}

void ColorMix::Awake() {
    AnimationEvents& events = EventsOf(gameObject());
    events.On(
        "StartAction", [this] { StartAction(); }, this);
    events.On(
        "Explosion", [this] { Explosion(); }, this);
    events.On(
        "OnFinish", [this] { OnFinish(); }, this);
}

void ColorMix::OnEnable() {
    PlaySound("boostBomb");
}

void ColorMix::StartAction() {
    if (LevelManager::i()) LevelManager::i()->SetColorToRandomItems();
    PlaySound("boostColorReplace");
}

void ColorMix::Explosion() {
    ShowEffect(prefabs::kColorMixFlash, transform().position());
    PlaySound("explosion");
}

void ColorMix::OnFinish() {
    // The level waits for the mix only while its boosts are applied; with the stripes too it
    // is already being played, and by now may be paused, won or lost: switching it back to
    // Playing then would drop the chain being drawn, unpause it, or undo the win.
    if (LevelManager* lm = LevelManager::i(); lm && lm->gameStatus() == GameState::PrepareBoosts)
        lm->SetGameStatus(GameState::Playing);
    ShowEffect(prefabs::kColorMixBoom, transform().position());
    Destroy(gameObject());
}

void BombExplosion::Start() {
    Tweens::Scale(transform(), endScale, duration);
}

}  // namespace mirlobo
