// Block layers and obstacles: damage and removal of layers, cage hit points, and the
// spreading of THRIVING obstacles.
#include <algorithm>
#include <cmath>

#include "match/game_sounds.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "match/prefab_paths.h"
#include "match/square.h"
#include "platform/anim/animation.h"
#include "platform/anim/tween.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/io/resources.h"
#include "platform/physics/physics2d.h"
#include "platform/render/sprite_renderer.h"

namespace mirlobo {

namespace {

constexpr float kLayerLife = 1.5f;  // a removed layer stays this long while it flies off
constexpr float kEffectLife = 1.f;  // boom and ice effects
constexpr float kShakeTime = 0.2f;
constexpr float kShakeStrength = 0.3f;

// Shows an effect template at the cell for a second, in front of everything on it.
void ShowEffect(const std::string& path, Square* cell) {
    if (path.empty() || !cell) return;
    GameObject* fx = Resources::Instantiate(path, cell->gameObject()->parent());
    if (!fx) return;
    fx->transform().SetPosition(cell->transform().position() + Vec3{0, 0, -1});
    Destroy(fx, kEffectLife);
}

// Shakes an object about its place with a decaying wobble (no random draws, so a visual
// effect never changes the game's random sequence); a shake still running is finished first.
void Shake(GameObject* go, Vec3 strength, float duration) {
    if (!go) return;
    Tweens::Kill(go, true);
    Ref<GameObject> ref = go;
    const Vec3 base = go->transform().localPosition;
    constexpr float kTau = 6.2831853f;
    Tweens::To([] { return 0.f; },
               [ref, base, strength](float p) {
                   if (!ref) return;
                   const float decay = 1.f - p;
                   ref->transform().localPosition = base +
                                                    Vec3{
                                                        strength.x * decay * std::sin(p * kTau * 5.f),
                                                        strength.y * decay * std::sin(p * kTau * 4.f + 1.3f),
                                                        strength.z * decay * std::sin(p * kTau * 3.f + 2.1f)};
               },
               1.f, duration)
        .SetEase(Ease::Linear)
        .SetTarget(go);
}

}  // namespace

void LevelManager::PlayBoardSound(std::string_view field) {
    // Array fields hold several variants; the caller picks one at random.
    for (const BoardSound& f : BoardSounds())
        if (f.name == field) {
            const int variant = f.isArray ? Random::Range(0, f.variants) : 0;
            Log::Debug("board sound {} variant {}", field, variant);
            // The variant is drawn with or without audio services, so a game plays the same
            // whether it is heard or not.
            if (GameSounds::current()) GameSounds::current()->PlayClip(field, variant);
            return;
        }
    Log::Error("no sound '{}' in the sound bank", field);
}

void Square::DestroyBlock() {
    LevelManager* lm = LevelManager::i();
    if (!lm) return;
    if (type == SquareTypes::UNDESTROYABLE) return;
    // A destruction next to obstacles breaks them; obstacles do not pass damage on.
    if (type != SquareTypes::SOLIDBLOCK && type != SquareTypes::THRIVING) {
        for (Square* n : GetAllNeghbors())
            if (n->type == SquareTypes::SOLIDBLOCK || n->type == SquareTypes::THRIVING) n->DestroyBlock();
    }
    if (!block.empty()) {
        Square* top = block.back().get();
        GameObject* topGo = top ? top->gameObject() : nullptr;
        auto* picture = topGo ? topGo->GetComponent<SpriteRenderer>() : nullptr;
        const Vec3 at = transform().position();
        switch (type) {
            case SquareTypes::BLOCK:
                lm->CheckCollectedTarget(topGo);
                lm->PopupScore(lm->scoreForBlock, at, 0);
                lm->SetTargetBlocks(lm->TargetBlocks() - 1);
                if (picture) picture->SetEnabled(false);
                break;
            case SquareTypes::WIREBLOCK:
                if (cageHP > 0) return;  // the cage holds
                lm->TargetCages -= 1;
                lm->PopupScore(lm->scoreForWireBlock, at, 0);
                break;
            case SquareTypes::SOLIDBLOCK:
                lm->PopupScore(lm->scoreForSolidBlock, at, 0);
                break;
            case SquareTypes::THRIVING:
                lm->PopupScore(lm->scoreForThrivingBlock, at, 0);
                break;
            default:
                break;
        }
        if (type != SquareTypes::BLOCK) {
            LevelManager::PlayBoardSound("block_destroy");
            if (type == SquareTypes::THRIVING) {
                if (picture) picture->SetEnabled(false);
                ShowEffect(boomPrefab, this);
            } else if (topGo) {
                // The layer tumbles away: one physics step's worth of the push on a unit mass.
                if (auto* anim = topGo->GetComponent<Animation>()) anim->Play("BrickRotate");
                if (picture) picture->sortingOrder = board_order::kUpperObstacle;
                auto* body = topGo->AddComponent<Rigidbody2D>();
                const float cx = Random::insideUnitCircle().x;
                const int sideways = Random::Range(30, 200);
                const int up = Random::Range(100, 150);
                const Vec2 push{cx * static_cast<float>(sideways), static_cast<float>(up)};
                const float rad = topGo->transform().rotation() * 3.14159265f / 180.f;
                const Vec2 world{push.x * std::cos(rad) - push.y * std::sin(rad),
                                 push.x * std::sin(rad) + push.y * std::cos(rad)};
                body->velocity += world * Time::fixedDeltaTime;
            }
        }
        if (topGo) Destroy(topGo, kLayerLife);
        block.pop_back();
        if (!block.empty()) UpdateTypeFromBlocks();
    }
    // A hole has no layers and stays a hole.
    if (block.empty() && type != SquareTypes::NONE) type = SquareTypes::EMPTY;
}

bool Square::IsCageGoingToBroke(int extraDamage) {
    if (type != SquareTypes::WIREBLOCK || cageHP < 0) return true;
    const int chain = LevelManager::i() ? static_cast<int>(LevelManager::i()->chain().destroyAnyway().size())
                                        : 0;
    const int damage = chain + extraDamage;
    OldcageHP = cageHP;
    cageActive = false;
    BurstIceParticles();
    cageHP = std::max(0, cageHP - damage);
    return cageHP == 0;
}

bool Square::CheckDamage(int damage) {
    if (type != SquareTypes::WIREBLOCK || cageHP < 0) return true;
    OldcageHP = cageHP;
    BurstIceParticles();
    cageHP = std::max(0, cageHP - damage);
    return cageHP == 0;
}

void Square::SetCage(int hp) {
    cageHP = hp;
}

void Square::SetActiveCage(bool active, bool justHighlightedMark) {
    if (type != SquareTypes::WIREBLOCK) return;
    cageActive = active;
    justHighlighted = justHighlightedMark;
    if (active) OldcageHP = cageHP;
}

void Square::BurstIceParticles() {
    if (!block.empty())
        if (Square* top = block.back().get())
            Shake(top->gameObject(), {kShakeStrength, kShakeStrength, kShakeStrength}, kShakeTime);
    ShowEffect(icePrefab, this);
    LevelManager::PlayBoardSound("iceCrack");
}

bool LevelManager::SpreadThriving() {
    for (int col = 0; col < maxCols; ++col)
        for (int row = maxRows - 1; row >= 0; --row) {
            Square* s = GetSquare(col, row);
            if (!s || s->type != SquareTypes::THRIVING) continue;
            // Its 3 x 3 neighbourhood, clamped into the board (edge cells may come twice).
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    Square* n = GetSquare(col + dc, row + dr, true);
                    if (!n || !n->CanFallInto()) continue;
                    const bool chosen = Random::Range(0, 5) == 0;
                    if (chosen && n->type == SquareTypes::EMPTY && n->item &&
                        n->item->CurrentType == ItemsTypes::NONE) {
                        CreateObstacles(n->col, n->row, n, SquareTypes::THRIVING);
                        return true;
                    }
                }
        }
    return false;
}

}  // namespace mirlobo
