// The effect of a board boost: the firework, then the boost acts on the tapped square and
// the cascade refills the board.
#include "boosts/boost_animation.h"

#include "match/game_sounds.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "platform/io/resources.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"

namespace mirlobo {

namespace {

// The firework and the appearing effect are made as siblings of this object, not children, so they
// outlive it; these delays in seconds are what removes them.
constexpr float kFireworkLife = 1.f;
constexpr float kAppearingLife = 2.f;
constexpr int kBoostDamage = 5;

// Turns off the sprites of the piece and its children but leaves the piece itself in place, so it
// can still fire the energy lines unseen.
void HidePicture(Item* piece) {
    piece->gameObject()->ForEachComponentInChildren<SpriteRenderer>(
        [](SpriteRenderer* r) { r->SetEnabled(false); }, true);
}

}  // namespace

void BoostAnimation::ShowEffect() {
    GameObject* fw = Resources::Instantiate(prefabs::kFirework, gameObject()->parent());
    if (!fw) return;
    fw->transform().SetPosition(transform().position());
    LevelManager* lm = LevelManager::i();
    const Square* target = square.get();
    const Item* piece = target ? target->item.get() : nullptr;
    // Without a level, a target piece or a matching entry, the firework keeps its own colours.
    // With six entries in scoresColors, COLOR 5 passes and 6 or -1 does not.
    if (lm && piece && piece->COLOR >= 0 && static_cast<size_t>(piece->COLOR) < lm->scoresColors.size()) {
        const Color c = lm->scoresColors[static_cast<size_t>(piece->COLOR)];
        fw->ForEachComponentInChildren<ParticleSystem>([c](ParticleSystem* p) { p->startColor = c; }, true);
    }
    Destroy(fw, kFireworkLife);
}

void BoostAnimation::OnFinished(BoostType) {
    if (!appearingEffect.empty())
        if (GameObject* fx = Resources::Instantiate(appearingEffect, gameObject()->parent())) {
            fx->transform().SetPosition(transform().position());
            Destroy(fx, kAppearingLife);
        }
    LevelManager* lm = LevelManager::i();
    if (!lm) {
        // With no level there is no board to act on: the effect object just goes, without cascade
        // or sound.
        Destroy(gameObject());
        return;
    }
    // The waiting button is taken even if the target square has gone. With none waiting the kind
    // is None, the switch changes nothing, and the cascade, sound and clean-up below still run.
    BoostButton* waiting = lm->boostFiring().TakeWaitingBoost();
    const BoostType kind = waiting ? waiting->Kind() : BoostType::None;
    if (Square* target = square.get()) {
        switch (kind) {
            case BoostType::Bomb:
                // Clamped into the board: at an edge the nearest edge squares come again.
                for (Square* s : lm->GetSquaresAround(target)) {
                    if (!s) continue;
                    // Read afresh on each visit, because a square that comes twice may have lost
                    // its piece the first time.
                    Item* piece = s->item.get();
                    // CheckDamage stands last, so it is not called for an empty square, a
                    // CHOCOBOMB or an INGREDIENT. Those pieces stay, yet the obstacle on their
                    // square is still hit below.
                    if (piece && piece->CurrentType != ItemsTypes::CHOCOBOMB &&
                        piece->CurrentType != ItemsTypes::INGREDIENT && s->CheckDamage(kBoostDamage))
                        piece->DestroyItem(true, false);
                    if (s->IsHaveDestroybleObstacle()) s->DestroyBlock();
                }
                break;
            case BoostType::Shovel:
                // Unlike the bomb, the shovel spares no piece type, and it touches the tapped
                // square alone.
                if (target->CheckDamage(kBoostDamage))
                    if (Item* piece = target->item.get()) piece->DestroyItem(false, true);
                if (target->IsHaveDestroybleObstacle()) target->DestroyBlock();
                break;
            case BoostType::Energy: {
                Item* piece = target->item.get();
                if (!piece) {
                    // The piece went since the tap: a hidden one fires the lines instead.
                    piece = target->GenItem(false);
                    if (piece) HidePicture(piece);
                }
                if (piece) {
                    // Both lines are fired from the piece, so they come before the piece itself is
                    // destroyed.
                    piece->DestroyVertical(true);
                    piece->DestroyHorizontal(true);
                    if (target->CheckDamage(kBoostDamage)) piece->DestroyItem(false, true);
                }
                break;
            }
            default:
                break;
        }
    }
    // Started on the level manager rather than on this component, whose object is destroyed at the
    // end of this method.
    lm->StartCoroutine(lm->FindMatchDelay());
    // The sound follows the object's name, not the kind: a name containing "shovel" in lower case
    // plays that clip, and bomb and energy share "explosion".
    if (GameSounds::current())
        GameSounds::current()->PlayClip(gameObject()->name.find("shovel") != std::string::npos ? "shovel"
                                                                                               : "explosion");
    lm->ClearHighlight(true);
    Destroy(gameObject());
}

}  // namespace mirlobo
