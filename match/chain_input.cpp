// LevelManager and its chain input: the chain the player drags through same-coloured neighbours, its release,
// the chain line, and the looks of pieces in the chain.
#include <algorithm>

#include "board/board_rules.h"
#include "match/board_snapshot.h"
#include "match/chain_input.h"
#include "match/game_sounds.h"
#include "match/highlight_manager.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "match/line.h"
#include "match/square.h"
#include "platform/anim/animator.h"
#include "platform/core/input.h"
#include "platform/io/resources.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/event_system.h"

namespace mirlobo {

namespace {

constexpr int kSelectingSounds = 10;
constexpr float kBombMarkerScale = 3.6f;
constexpr float kMarkerScale = 2.0f;
// Spacing of the hit tests along a swipe, world units: a small part of a piece's hit circle.
constexpr float kSwipeStep = 0.05f;

bool IsStriped(ItemsTypes t) {
    return t == ItemsTypes::VERTICAL_STRIPPED || t == ItemsTypes::HORIZONTAL_STRIPPED;
}

bool HasStandingCage(const Item* piece) {
    const Square* s = piece ? piece->square.get() : nullptr;
    return s && CellModel(*s).standingCage();
}

}  // namespace

void LevelManager::Update() {
    if (ScreenChangedSinceLayout()) RelayoutBoard();
    DeveloperKeys();
    CursorPass();  // before the back key: Escape drops a chain drawn by keys
    BackKey();
    BoostTap();
    ChainPass();
    DrawChainLine();
}

void LevelManager::DrawChainLine() {
    chain_.DrawLine();
}

void ChainInput::DrawLine() {
    Line* l = line_.get();
    if (!l) return;
    l->SetVertexCount(static_cast<int>(destroyAnyway_.size()));
    int k = 0;
    for (const Ref<Item>& piece : destroyAnyway_)
        if (piece) l->AddPoint(piece->transform().position(), k++);
}

void LevelManager::ChainPass() {
    if (Input::touchCount() == 0) {
        chain_.SetPointer(std::nullopt);
        return;
    }
    const Touch& touch = Input::touches()[0];
    // A touch that began on the interface never reaches the board.
    if (EventSystem::PointerStartedOnUI(touch.fingerId) || GameStatus != GameState::Playing) {
        chain_.SetPointer(std::nullopt);
        return;
    }
    const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    Camera* cam = Camera::main();
    // The places the finger went to in this frame, in world space: every move that arrived
    // in it, not only the last one, so a swipe that turned a corner within one frame passes
    // the pieces at the corner too, the same at any frame rate.
    std::vector<Vec2> path;
    if (cam) {
        const auto toWorld = [cam](Vec2 screen) {
            const Vec3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
            return Vec2{w.x, w.y};
        };
        for (const Vec2& p : touch.path) path.push_back(toWorld(p));
        if (path.empty()) path.push_back(toWorld(touch.position));
    }

    if (released) {
        // A finger that moved and lifted within one frame passed over pieces on its way to the
        // release point: they join the chain before it is judged, as the player saw them.
        if (const std::optional<Vec2> from = chain_.pointer();
            from && !dragBlocked && !path.empty() && path.back() != *from)
            TouchPiecesAlong(from, path);
        ReleaseChain();
        return;
    }

    OnStartPlay().Invoke();
    if (path.empty()) return;
    // The way starts where the previous pass left the finger, or where this touch began.
    std::optional<Vec2> previous;
    if (touch.phase != TouchPhase::Began) previous = chain_.pointer();
    chain_.SetPointer(path.back());
    // A fast swipe crosses pieces between two frames without a frame landing on them: every
    // piece along the way from the previous point through each of this frame's points is
    // touched, in the order the finger reached them, not only the one under the finger now.
    // So where a single hit allowed one step a frame, a swipe back along the chain takes off
    // every piece it passes.
    TouchPiecesAlong(previous, path);
}

void LevelManager::ReleaseChain() {
    chain_.SetPointer(std::nullopt);
    chain_.Release();
    if (chain_.destroyAnyway().size() < 3) {
        ClearSelection();
    } else {
        SetDragBlocked(true);
        StartCoroutine(FallingDown());
        if (limitType == LIMIT::MOVES) Limit -= 1;
        moveID += 1;
    }
    HighlightManager::StopAndClearAll();
}

void LevelManager::TouchPiecesAlong(std::optional<Vec2> previous, const std::vector<Vec2>& points) {
    const int mask = LayerMask::GetMask({"Item"});
    const Vec2 from = previous ? *previous : points.front();
    // The pieces in the order the finger entered them; one the finger stays on, or passes
    // from one segment into the next, counts once until it leaves it.
    std::vector<Collider2D*> passed;
    Vec2 a = from;
    for (const Vec2& b : points) {
        for (Collider2D* c : Physics2D::OverlapSegment(a, b, kSwipeStep, mask))
            if (passed.empty() || passed.back() != c) passed.push_back(c);
        a = b;
    }
    // The piece under the previous point had its turn in the previous pass, unless the
    // finger is still on it and went nowhere else.
    const bool stayed = passed.size() == 1 && passed.front() == Physics2D::OverlapPoint(a, mask);
    if (previous && !passed.empty() && !stayed && passed.front() == Physics2D::OverlapPoint(from, mask))
        passed.erase(passed.begin());
    // Each piece goes through the same chain rules as a finger on it: the colour lock, a
    // neighbour of the last piece only (a jump over a gap or another colour ends there, and
    // what follows it is no neighbour), back-tracking onto the second-last piece.
    std::vector<Ref<Item>> pieces;
    for (Collider2D* c : passed)
        if (Item* piece = c->GetComponent<Item>()) pieces.emplace_back(piece);
    for (const Ref<Item>& piece : pieces)
        if (piece) TouchChainPiece(piece.get());
}

void LevelManager::TouchChainPiece(Item* piece) {
    if (TapBoostArmed()) return;  // the touch is the armed boost's tap, not a chain
    chain_.Touch(piece, dragBlocked, extraItemEvery);
}

void ChainInput::Touch(Item* piece, bool dragBlocked, float extraItemEvery) {
    if (!CanTouchChainPiece(PieceModel(*piece), selectedColor_)) return;
    if (extraCageAddItem_ < 0) extraCageAddItem_ = 0;
    selectedColor_ = piece->COLOR;
    if (dragBlocked) return;

    std::erase_if(destroyAnyway_, [](const Ref<Item>& r) { return !r; });
    std::vector<CellPos> chain;
    int touchedAt = -1;
    for (size_t k = 0; k < destroyAnyway_.size(); ++k) {
        chain.push_back(PosOf(destroyAnyway_[k].get()));
        if (touchedAt < 0 && destroyAnyway_[k].get() == piece) touchedAt = static_cast<int>(k);
    }
    const ChainStep step = StepChain(chain, touchedAt, PosOf(piece), offset_);
    offset_ = step.offset;
    if (step.revisit && IsBonusPosition(destroyAnyway_.size(), extraItemEvery, extraCageAddItem_) &&
        HasStandingCage(piece))
        extraCageAddItem_ -= 1;
    if (step.action == ChainAction::TakeLast) {
        Item* last = destroyAnyway_.back().get();
        if (IsStriped(last->CurrentType) && !gatheredTypes_.empty()) {
            const auto it = std::find(gatheredTypes_.begin(), gatheredTypes_.end(), gatheredTypes_.back());
            gatheredTypes_.erase(it);
        }
        last->SleepItem();
        if (last->square) last->square->SetActiveCage(false, false);
        HighlightManager::DeselectItem(last, piece);
        destroyAnyway_.pop_back();
        return;
    }
    if (step.action != ChainAction::Append) return;
    destroyAnyway_.push_back(piece);
    const size_t len = destroyAnyway_.size();
    if (GameSounds::current())
        GameSounds::current()->PlayClip("selecting",
                                        std::clamp(static_cast<int>(len) - 1, 0, kSelectingSounds - 1));
    if (IsBonusPosition(len, extraItemEvery, extraCageAddItem_)) {
        if (HasStandingCage(piece))
            extraCageAddItem_ += 1;  // a caged piece is never a bonus: the next positions move on
        else
            piece->SetLight();
    }
    if (IsStriped(piece->CurrentType)) gatheredTypes_.push_back(piece->CurrentType);
    HighlightManager::SelectItem(piece);
    if (piece->square) piece->square->SetActiveCage(true, false);
    piece->AwakeItem();
}

void LevelManager::ClearSelection() {
    chain_.Clear();
}

void ChainInput::Release() {
    selectedColor_ = -1;
    offset_ = 0;
}

void ChainInput::Clear() {
    for (auto& piece : destroyAnyway_) {
        if (!piece) continue;
        piece->SleepItem();
        if (Square* sq = piece->square.get()) sq->SetActiveCage(false, false);
    }
    destroyAnyway_.clear();
    gatheredTypes_.clear();
    // The preview belongs to the chain: a chain dropped without a release in Playing (the game
    // coming back to Playing clears it) takes its preview along, so that its striped pieces do
    // not count for the next chain and its lines do not stay lit.
    HighlightManager::StopAndClearAll();
}

void Item::AwakeItem() {
    awaken = true;
    if (anim) anim->SetTrigger("Idle");
    if (CurrentType == ItemsTypes::BOMB) {
        SetLight();
        return;
    }
    if (sprRenderer && COLOR >= 0 && COLOR < static_cast<int>(itemsAnimation.size()))
        sprRenderer->sprite = itemsAnimation[static_cast<size_t>(COLOR)];
}

void Item::SleepItem() {
    awaken = false;
    if (!anim) return;
    anim->SetTrigger("IdleStop");
    if (CurrentType != ItemsTypes::BOMB && sprRenderer && COLOR >= 0 &&
        COLOR < static_cast<int>(items.size()))
        sprRenderer->sprite = items[static_cast<size_t>(COLOR)];
    if (light) light->SetActive(false);
}

void Item::SetLight() {
    if (!light) {
        GameObject* marker = Resources::Instantiate(bombSelection, gameObject());
        if (!marker) return;
        marker->name = "BombSelection";
        marker->transform().localPosition = {0, 0, 0};
        const float s = CurrentType == ItemsTypes::BOMB ? kBombMarkerScale : kMarkerScale;
        marker->transform().localScale = {s, s, s};
        light = marker;
    }
    light->SetActive(true);
}

}  // namespace mirlobo
