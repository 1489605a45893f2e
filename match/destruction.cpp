// Piece destruction and kind changes: the destruction routine with its effect, score, goal
// counting, time bonus, obstacle damage, line and replacement piece; the kind change; the
// quiet removal of a reshuffle; the kind check and the idle animation of a piece.
#include <string>

#include "match/game_sounds.h"
#include "match/item.h"
#include "match/item_anim_events.h"
#include "match/level_manager.h"
#include "match/square.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/anim/clip.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/io/resources.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_text.h"

namespace mirlobo {

namespace {

constexpr float kParticleLife = 2.f;
constexpr float kTimeBonusLife = 1.f;
constexpr int kTimeBonusSeconds = 5;
constexpr float kSmoothRemoval = 1.f;
constexpr float kIdleSpeedMin = 0.02f;
constexpr float kIdleSpeedMax = 0.07f;
constexpr float kIdleDepth = 0.05f;
constexpr float kBombScaleDivisor = 1.5f;

void PlaySound(std::string_view field) {
    if (GameSounds::current()) GameSounds::current()->PlayClip(field);
}

void SetPicture(Item& piece, const std::vector<std::string>& table, int index) {
    if (piece.sprRenderer && index >= 0 && index < static_cast<int>(table.size()))
        piece.sprRenderer->sprite = table[static_cast<size_t>(index)];
}

}  // namespace

void Item::Awake() {
    AnimationEvents& events = EventsOf(gameObject());
    events.On(
        "SetAppeared", [this] { SetAppeared(); }, this);
    events.On(
        "SetAnimationDestroyingFinished", [this] { SetAnimationDestroyingFinished(); }, this);
}

void Item::Update() {
    // A kind set from outside the game rules (a developer setting) is applied while playing.
    // The piece's own fields are tested first: every piece runs this every frame, and the
    // board is looked up only when a kind is actually pending.
    if (CurrentType != ItemsTypes::INGREDIENT && debugType != CurrentType && NextType != debugType &&
        LevelManager::i() && LevelManager::i()->gameStatus() == GameState::Playing) {
        Log::Info("debug type {}", Name(debugType));
        Log::Info("current type {}", Name(CurrentType));
        NextType = debugType;
        ChangeType();
    }
    if (timerText && CurrentType == ItemsTypes::BOMB) timerText->text = std::to_string(bombTimer);
}

void Item::DestroyItem(bool showScore, bool directly) {
    if (destroying || gameObject()->destroyed()) return;
    destroying = true;
    if (square && square->item == this) square->item = nullptr;
    StartCoroutine(DestroyingCor(showScore, directly));
}

Routine Item::DestroyingCor(bool showScore, bool directly) {
    LevelManager* lm = LevelManager::i();
    PlayDestroyAnimation("IdleStop");
    if (IsExtraItem()) PlayDestroyAnimation("destroy");
    GameObject* effect = nullptr;
    if (CurrentType != ItemsTypes::INGREDIENT) {
        // A cage that still holds keeps its piece as it was.
        if (square && square->type == SquareTypes::WIREBLOCK && square->cageHP > 0) {
            destroying = false;
            square->item = this;
            if (anim) anim->ResetTrigger("destroy");
            co_return;
        }
        PlayDestroyAnimation("destroy");
        effect = lm ? lm->GetExplFromPool() : nullptr;
        if (effect) {
            const Vec3 at = transform().position();
            auto* events = effect->GetComponent<ItemAnimEvents>();
            if (events) events->item = this;
            effect->transform().localScale = {1, 1, 1};
            effect->transform().SetPosition(at);
            if (events && !events->particals.empty())
                if (GameObject* burst = Resources::Instantiate(events->particals)) {
                    burst->transform().SetPosition(at);
                    if (auto* ps = burst->GetComponent<ParticleSystem>()) {
                        ps->startFrame = ParticleFrameForColor(COLOR);
                        ps->Play();
                    }
                    Destroy(burst, kParticleLife);
                }
            effect->transform().localRotation = Random::Range(0.f, 360.f);
            if (auto* a = effect->GetComponent<Animator>()) a->SetInteger("color", COLOR);
            if (GameSounds::current()) GameSounds::current()->PlaySoundsRandom("pops");
        } else if (!anim) {
            animationFinished = true;  // nothing is left to report the end
        }
    }

    // Time bonus of a piece that carries one.
    if (lm && lm->limitType == LIMIT::TIME)
        if (GameObject* bonus = gameObject()->FindChild("5sec")) {
            GameObject* holder = gameObject()->parent();
            bonus->transform().SetParent(holder ? &holder->transform() : nullptr, true);
            if (auto* a = bonus->GetComponent<Animation>()) a->Play("5secfly");
            Destroy(bonus, kTimeBonusLife);
            if (lm->gameStatus() == GameState::Playing) lm->Limit += kTimeBonusSeconds;
        }

    if (showScore && lm) lm->PopupScore(lm->scoreForItem, transform().position(), COLOR);
    if (lm) lm->CheckCollectedTarget(gameObject());

    if (CurrentType == ItemsTypes::NONE)
        while (!animationFinished) co_await WaitForFixedUpdate();

    if (square) square->DestroyBlock();

    if (directly) {
        if (CurrentType == ItemsTypes::VERTICAL_STRIPPED) StartCoroutine(DestroyStrippedCor(false, false));
        if (CurrentType == ItemsTypes::HORIZONTAL_STRIPPED) StartCoroutine(DestroyStrippedCor(false, true));
    }

    // A piece reserved for a new kind comes back on its cell as that kind, in its colour.
    if (NextType != ItemsTypes::NONE && square)
        if (Item* next = square->GenItem(true)) {
            next->NextType = NextType;
            next->SetColor(COLOR);
            next->bombTimer = bombTimer;  // a counter given to a reserved bomb goes with it
            next->ChangeType();
        }

    if (destroying) Destroy(gameObject());
}

void Item::ChangeType() {
    if (gameObject()->destroyed()) return;
    StartCoroutine(ChangeTypeCor());
}

Routine Item::ChangeTypeCor() {
    const ItemsTypes kind = NextType;
    switch (kind) {
        case ItemsTypes::VERTICAL_STRIPPED:
        case ItemsTypes::HORIZONTAL_STRIPPED:
            StripeEffect(kind);
            PlayDestroyAnimation("appear");
            PlaySound("appearStipedColorBomb");
            break;
        case ItemsTypes::BOMB:
            PlayDestroyAnimation("appear");
            PlaySound("appearStipedColorBomb");
            BombScale();
            break;
        default:
            break;
    }
    while (!appeared) co_await WaitForFixedUpdate();
    ItemsTypes now = NextType;
    // A replacement piece takes its reserved bomb kind at its start; it is dressed all the same.
    if (now == ItemsTypes::NONE && kind == ItemsTypes::BOMB && CurrentType == ItemsTypes::BOMB)
        now = ItemsTypes::BOMB;
    if (now == ItemsTypes::NONE) co_return;
    if (now == ItemsTypes::BOMB) {
        SetPicture(*this, bombItems, COLOR);
        SetupBomb();
    }
    CurrentType = debugType = now;
    NextType = ItemsTypes::NONE;
}

void Item::SetColor(int col) {
    COLOR = col;
    SetPicture(*this, items, col);
    ShowStripedPicture();
}

void Item::BombScale() {
    // A bomb does not breathe: the idle animation would stretch it back from the halved
    // base scale to the plain piece's bounds.
    if (idleRoutine_) StopCoroutine(idleRoutine_);
    idleRoutine_ = 0;
    xScale /= 2;
    yScale /= 2;
    transform().localScale = transform().localScale * (1.f / kBombScaleDivisor);
}

void Item::SetAppeared() {
    appeared = true;
    if (NextType == ItemsTypes::BOMB || CurrentType == ItemsTypes::BOMB) return;
    if (idleRoutine_ && IsRunning(idleRoutine_)) return;  // one idle animation per piece
    StartBreathing();
}

void Item::SetAnimationDestroyingFinished() {
    animationFinished = true;
}

void Item::PlayDestroyAnimation(const std::string& trigger) {
    if (anim) anim->SetTrigger(trigger);
}

Routine Item::SmoothDestroyCor() {
    if (square && square->item == this) square->item = nullptr;
    PlayDestroyAnimation("disAppear");
    co_await WaitForSeconds(kSmoothRemoval);
    Destroy(gameObject());
}

void Item::StartBreathing() {
    // The pace is drawn only once the animation has started (an inactive piece starts none).
    idleRoutine_ = StartFixedStep([](Component* self) { static_cast<Item*>(self)->Breathe(); });
    if (!idleRoutine_) return;
    idleSpeed_ = Random::Range(kIdleSpeedMin, kIdleSpeedMax);
    idleLower_ = xScale - kIdleDepth;
    idleUpper_ = xScale;
    idleShrinking_ = true;
}

void Item::Breathe() {
    const float step = idleSpeed_ * Time::fixedDeltaTime;
    if (idleShrinking_) {
        xScale -= step;
        yScale += step;
        if (xScale <= idleLower_) idleShrinking_ = false;
    } else {
        xScale += step;
        yScale -= step;
        if (xScale >= idleUpper_) idleShrinking_ = true;
    }
    transform().localScale = {xScale, yScale, 1};
}

}  // namespace mirlobo
