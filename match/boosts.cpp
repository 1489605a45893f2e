// LevelManager and its boost firing: the armed in-level boost and its spending, the board tap that applies a
// tap boost, the pre-level boosts of a starting level and the developer keys.
#include <cmath>
#include <string_view>

#include "match/game_sounds.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "match/level_menus.h"
#include "match/player_progress.h"
#include "match/square.h"
#include "match/tips_manager.h"
#include "platform/core/input.h"
#include "platform/core/input_actions.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/io/resources.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/event_system.h"

namespace mirlobo {

namespace {

constexpr int kExtraMoves = 5;
constexpr int kExtraSeconds = 30;
constexpr float kHighlightGrey = 0.5f;  // the grey of a lit square; unused when switching off

void PlaySound(std::string_view field) {
    if (GameSounds::current()) GameSounds::current()->PlayClip(field);
}

void Spend(BoostType type) {
    if (PlayerProgress::current()) PlayerProgress::current()->SpendBoost(type);
}

// The button of an in-level boost object, looked for on it and below it.
BoostButton* ButtonOf(GameObject* go) {
    return go ? go->GetComponentInChildren<BoostButton>(true) : nullptr;
}

}  // namespace

BoostButton* LevelManager::ActivatedBoost() const {
    return boostFiring_.ActivatedBoost();
}

void LevelManager::SetActivatedBoost(BoostButton* v) {
    if (!v) {
        if (boostFiring_.Armed() && GameStatus == GameState::Playing) Spend(ActivatedBoost()->Kind());
        UnLockBoosts();
    }
    boostFiring_.Arm(v);
    if (!v) return;
    LockBoosts();
    const BoostType kind = v->Kind();
    if (kind == BoostType::ExtraMoves || kind == BoostType::ExtraTime) {
        // The limit's kind decides what the boost adds, whichever of the two it is.
        Limit += limitType == LIMIT::MOVES ? kExtraMoves : kExtraSeconds;
        SetActivatedBoost(nullptr);
    }
}

void LevelManager::LockBoosts() {
    BoostButton* armed = ActivatedBoost();
    for (GameObject* go : InGameBoosts_)
        if (BoostButton* b = ButtonOf(go); b && b != armed) b->Lock();
}

void LevelManager::UnLockBoosts() {
    for (GameObject* go : InGameBoosts_)
        if (BoostButton* b = ButtonOf(go)) b->UnLock();
}

void LevelManager::ActivateBoost(std::string_view resource, Square* square) {
    if (!square) return;
    GameObject* fx = Resources::Instantiate(resource, scene_.GameField);
    if (!fx) {
        // Without its effect the boost could not act nor release the board: it stays armed
        // and unspent.
        Log::Error("no effect template '{}' for the boost", resource);
        return;
    }
    SetDragBlocked(true);
    fx->transform().SetPosition(square->transform().position());
    fx->transform().SetRotation(square->transform().rotation());
    fx->ForEachComponentInChildren<Renderer>([](Renderer* r) { r->sortingOrder = board_order::kEffect; },
                                             true);
    if (auto* effect = fx->GetComponentInChildren<BoostEffect>(true)) effect->square = square;
    boostFiring_.StartEffect();
    SetActivatedBoost(nullptr);
}

Square* LevelManager::TouchedSquare(Vec2 world) const {
    // The squares carry no colliders (only the pieces do): the touched cell is the one whose
    // square the point lies in, in the square's own frame, so a moved or scaled board agrees.
    for (const Ref<Square>& ref : squaresArray) {
        Square* s = ref.get();
        if (!s) continue;
        const Vec3 local = s->transform().InverseTransformPoint(
            {world.x, world.y, s->transform().position().z});
        if (std::abs(local.x) <= scene_.squareWidth * 0.5f && std::abs(local.y) <= scene_.squareHeight * 0.5f)
            return s;
    }
    return nullptr;
}

void LevelManager::BoostTap() {
    if (GameStatus != GameState::Playing || Input::touchCount() == 0) return;
    const Touch touch = Input::GetTouch(0);
    if (touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled) return;
    for (int k = 1; k < Input::touchCount(); ++k) {
        const TouchPhase p = Input::GetTouch(k).phase;
        if (p != TouchPhase::Ended && p != TouchPhase::Canceled) return;  // another finger is held
    }
    std::string_view resource;
    std::string_view sound;
    switch (ActivatedBoost()->Kind()) {
        case BoostType::Energy:
            resource = prefabs::kBoostEnergy;
            sound = "boostBomb";
            break;
        case BoostType::Shovel:
            resource = prefabs::kBoostShovel;
            sound = "shovel";
            break;
        case BoostType::Bomb:
            resource = prefabs::kBoostBomb;
            sound = "boostBomb";
            break;
        default:
            return;
    }
    if (EventSystem::PointerStartedOnUI(touch.fingerId)) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    const Vec3 world = cam->ScreenToWorldPoint({touch.position.x, touch.position.y, 0});
    Square* square = TouchedSquare({world.x, world.y});
    Item* piece = square ? square->item.get() : nullptr;
    if (!piece || piece->CurrentType == ItemsTypes::INGREDIENT) return;
    PlaySound(sound);
    ActivateBoost(resource, square);
}

bool LevelManager::TapBoostArmed() const {
    const BoostType kind = ActivatedBoost()->Kind();
    return kind == BoostType::Bomb || kind == BoostType::Shovel || kind == BoostType::Energy;
}

void LevelManager::SetPreBoosts() {
    bool mixStarted = false;
    if (boostFiring_.TakeColorMix()) {
        Spend(BoostType::Colorful_bomb);
        if (GameObject* mix = Resources::Instantiate(prefabs::kColorMixEffect)) {
            mix->transform().SetPosition({0, -5, 0});
            mixStarted = true;
        } else {
            Log::Error("no effect template '{}' for the colour boost", prefabs::kColorMixEffect);
        }
    }
    if (const int striped = boostFiring_.TakeStriped(); striped >= 1) {
        Spend(BoostType::Stripes);
        for (Item* piece : GetRandomItems(striped)) {
            piece->NextType = Random::Range(0, 2) == 0 ? ItemsTypes::VERTICAL_STRIPPED
                                                       : ItemsTypes::HORIZONTAL_STRIPPED;
            piece->ChangeType();
        }
        SetGameStatus(GameState::Playing);
        return;
    }
    // The colour mix enters Playing itself when its animation ends (a missing template
    // starts none, so the level starts at once).
    if (!mixStarted) SetGameStatus(GameState::Playing);
}

void LevelManager::ClearHighlight(bool boost) {
    if (!boost) return;
    for (int col = 0; col < maxCols; ++col)
        for (int row = 0; row < maxRows; ++row)
            if (Square* s = GetSquare(col, row)) {
                s->SetActiveCage(false, false);
                s->HighLight(false, kHighlightGrey);
            }
}

void LevelManager::DeveloperKeys() {
    if (!scene_.developerKeys || GameStatus != GameState::Playing) return;
    // Function keys: Space and the letters W, A, S, D move and confirm the board cursor.
    if (Input::GetKeyDown(KeyCode::F5)) NoMatches();
    if (Input::GetKeyDown(KeyCode::F6)) {
        SetGameStatus(GameState::PreWinAnimations);
        return;
    }
    if (Input::GetKeyDown(KeyCode::F7)) Limit = 1;
}

void LevelManager::BackKey() {
    // The back key (Escape, the pad's B or Back) goes back; the pad's Start pauses a level.
    const bool back = InputActions::Released(Action::Back);
    const bool pause = InputActions::Released(Action::Pause);
    if (!back && !pause) return;
    LevelMenus* menus = LevelMenus::current();
    if (!menus || menus->DialogShown()) return;
    if (GameStatus == GameState::Map) {
        if (back) menus->BackToMain();
    } else if (GameStatus == GameState::Playing) {
        if (TipsManager* tips = TipsManager::THIS()) tips->gameObject()->SetActive(false);
        menus->ShowPauseMenu();
    }
}

}  // namespace mirlobo
