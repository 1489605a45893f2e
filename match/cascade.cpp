// LevelManager: the settling of the board after a destruction pass — pieces fall past
// holes, new pieces drop in, pieces slide diagonally around obstacles, ingredients at the
// bottom leave — repeated until nothing moves, then the end of the move.
#include <functional>
#include <vector>

#include "board/level_manager.h"
#include "board/square.h"
#include "match/item.h"
#include "platform/core/time.h"
#include "platform/physics/physics2d.h"

namespace mirlobo {

namespace {

constexpr int kFallPasses = 20;  // a piece moves up to this many cells per cycle
constexpr float kPoll = 0.1f;

// Cells that neither take a falling piece nor let one pass.
bool StopsFall(SquareTypes t) {
    return t == SquareTypes::NONE || t == SquareTypes::WIREBLOCK || t == SquareTypes::SOLIDBLOCK ||
           t == SquareTypes::UNDESTROYABLE || t == SquareTypes::THRIVING;
}

}  // namespace

void LevelManager::FindMatches() {
    StartCoroutine(FallingDown());
}

Routine LevelManager::FindMatchDelay() {
    co_await WaitForSeconds(0.2f);
    FindMatches();
}

bool LevelManager::IsAllItemsFallDown() const {
    if (GameStatus == GameState::PreWinAnimations) return true;
    if (!GameField) return true;
    // The "Item" group: the board objects on the "Item" layer (pieces live under the board root).
    const int itemLayer = LayerMask::NameToLayer("Item");
    for (const auto& child : GameField->children()) {
        if (child->destroyed() || child->layer != itemLayer) continue;
        const Item* piece = child->GetComponent<Item>();
        if (!piece || piece->falling) return false;
    }
    return true;
}

Routine LevelManager::FallingDown() {
    // Counted while it runs (also when it is stopped), so that nothing else unblocks the
    // board in the middle of a cascade.
    struct Running {
        int& n;
        explicit Running(int& c) : n(c) { ++n; }
        ~Running() { --n; }
    } running(cascadesRunning);
    extraCageAddItem = 0;
    int combo = 0;
    bool nearEmptySquareDetected = false;  // a diagonal slide happened in the last scan
    // Pieces keep their current animation; the animators have no recorded playback to stop.
    co_await WaitForSeconds(0.1f);
    co_await DestroyPass(combo);

    // Visits every existing cell, columns left to right, each from the bottom row up.
    const auto eachCell = [this](const std::function<void(Square*)>& fn) {
        for (int col = 0; col < maxCols; ++col)
            for (int row = maxRows - 1; row >= 0; --row)
                if (Square* s = GetSquare(col, row)) fn(s);
    };

    for (;;) {
        while (!IsAllDestoyFinished()) co_await WaitForSeconds(kPoll);
        for (int pass = 0; pass < kFallPasses; ++pass) eachCell([](Square* s) { s->FallOut(); });
        if (!nearEmptySquareDetected) co_await WaitForSeconds(0.2f);
        CheckIngredient();
        eachCell([](Square* s) {
            if (s->type != SquareTypes::NONE && s->item) s->item->StartFalling();
        });
        co_await WaitForSeconds(0.2f);
        GenerateNewItems(true);
        co_await WaitForSeconds(kPoll);
        while (!IsAllItemsFallDown()) co_await WaitForSeconds(kPoll);
        nearEmptySquareDetected = false;
        eachCell([&nearEmptySquareDetected](Square* s) {
            if (s->type != SquareTypes::NONE && s->item && s->item->GetNearEmptySquares())
                nearEmptySquareDetected = true;
        });
        while (!IsAllItemsFallDown()) co_await WaitForSeconds(kPoll);
        if (!destroyAnyway.empty()) {
            nearEmptySquareDetected = true;
            co_await WaitForSeconds(kPoll);
            co_await DestroyPass(combo);
        } else if (nearEmptySquareDetected) {
            co_await WaitForSeconds(kPoll);
            co_await DestroyPass(combo);
        } else {
            break;
        }
    }

    // The board is stable: the end of the move.
    for (Square* s : GetSquares())
        if (Item* piece = s->item.get(); piece && piece->square.get() != s) Destroy(piece->gameObject());
    SpreadThriving();
    if (GameStatus == GameState::Playing && !ingredientFly) CheckWinLose();
    SetGratzWord(combo);
    combo = 0;
    gatheredTypes.clear();
    SetDragBlocked(false);
    co_await WaitForEndOfFrame();
    if (GameField)
        for (Item* piece : GameField->GetComponentsInChildren<Item>(true)) piece->BombTick();
    bombTimers.clear();
    for (Item* piece : GetItems())
        if (piece->CurrentType == ItemsTypes::BOMB) bombTimers.push_back(piece->bombTimer);
    if (GameStatus == GameState::Playing) StartPossibleMoveSearch();
}

void Square::FallOut() {
    if (!item || type == SquareTypes::WIREBLOCK) return;
    LevelManager* lm = LevelManager::i();
    if (!lm) return;
    Square* target = lm->GetSquare(col, row + 1);
    if (!target) return;
    // A hole is passed in one step: the piece lands on the first cell below it.
    for (int r = row + 2; target && target->type == SquareTypes::NONE; ++r) target = lm->GetSquare(col, r);
    if (!target) return;
    if (StopsFall(target->type) || target->item) return;
    Item* piece = item.get();
    target->item = piece;
    item = nullptr;
    piece->square = target;
}

bool Item::GetNearEmptySquares() {
    Square* cell = square.get();
    LevelManager* lm = LevelManager::i();
    if (!cell || !lm || !cell->CanGoOut()) return false;
    bool moved = false;
    auto slideTo = [&](int col, int row) {
        Square* to = lm->GetSquare(col, row);
        if (!to || !to->CanFallInto() || to->item || falling) return;
        to->item = this;
        if (Square* from = square.get()) from->item = nullptr;
        square = to;
        StartFalling();
        moved = true;
    };
    if (square->row < lm->maxRows - 1 && square->col < lm->maxCols - 1)
        slideTo(square->col + 1, square->row + 1);
    if (square->row < lm->maxRows - 1 && square->col >= 1) slideTo(square->col - 1, square->row + 1);
    return moved;
}

}  // namespace mirlobo
