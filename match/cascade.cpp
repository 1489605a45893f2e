// LevelManager: the settling of the board after a destruction pass — pieces fall past
// holes, new pieces drop in, pieces slide diagonally around obstacles, ingredients at the
// bottom leave — repeated until nothing moves, then the end of the move.
#include <functional>
#include <vector>

#include "board/board_rules.h"
#include "match/board_snapshot.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "match/square.h"
#include "platform/core/time.h"
#include "platform/physics/physics2d.h"

namespace mirlobo {

namespace {

constexpr int kFallPasses = 20;  // a piece moves up to this many cells per cycle
constexpr float kPoll = 0.1f;

Square* SquareAt(const LevelManager& lm, const BoardModel& m, int cell) {
    const CellPos p = m.Pos(cell);
    return lm.GetSquare(p.col, p.row);
}

// Moves a piece from one cell onto another in the components (no animation).
void MoveOnBoard(Square* from, Square* to) {
    Item* piece = from->item.get();
    to->item = piece;
    from->item = nullptr;
    piece->square = to;
}

// The diagonal slides of one piece (down-right, then down-left), each started with the fall
// animation; the model follows every move. True when the piece moved.
bool SlidePiece(const LevelManager& lm, BoardModel& m, Item* piece) {
    bool moved = false;
    for (const bool downRight : {true, false}) {
        Square* from = piece->square.get();
        if (!from) return moved;
        const int f = m.Index(from->col, from->row);
        const int t = SlideTarget(m, f, piece->falling, downRight);
        if (t < 0) continue;
        Square* to = SquareAt(lm, m, t);
        to->item = piece;
        from->item = nullptr;
        piece->square = to;
        m[f].piece.reset();
        piece->StartFalling();
        m[t].piece = PieceModel(*piece);
        moved = true;
    }
    return moved;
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
    if (!scene_.GameField) return true;
    // The "Item" group: the board objects on the "Item" layer (pieces live under the board root).
    const int itemLayer = LayerMask::NameToLayer("Item");
    for (const auto& child : scene_.GameField->children()) {
        if (child->destroyed() || child->layer != itemLayer) continue;
        const Item* piece = child->GetComponent<Item>();
        if (!piece || piece->falling) return false;
    }
    return true;
}

Routine LevelManager::FallingDown() {
    const Cascade::Running running(cascade_);
    chain_.ResetBonusShift();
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

    BoardModel model;  // the board as the rules see it, refreshed before each decision
    std::vector<CellMove> falls;
    for (;;) {
        while (!IsAllDestoyFinished()) co_await WaitForSeconds(kPoll);
        FillModel(model);
        falls.clear();
        SettleFalls(model, kFallPasses, falls);
        for (const CellMove& mv : falls)
            MoveOnBoard(SquareAt(*this, model, mv.from), SquareAt(*this, model, mv.to));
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
        FillModel(model);
        eachCell([&](Square* s) {
            if (s->type != SquareTypes::NONE && s->item && SlidePiece(*this, model, s->item.get()))
                nearEmptySquareDetected = true;
        });
        while (!IsAllItemsFallDown()) co_await WaitForSeconds(kPoll);
        if (!chain_.destroyAnyway().empty()) {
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
    // Decided even while goal flights are in the air: what they carry is counted already (the
    // entries' counts when they start, bombs through bombsFlying). Left to the flights' landings,
    // the first landing of a last move decided before the other flights were counted.
    if (GameStatus == GameState::Playing) CheckWinLose();
    SetGratzWord(combo);
    combo = 0;
    chain_.ClearGatheredTypes();
    SetDragBlocked(false);
    co_await WaitForEndOfFrame();
    if (scene_.GameField)
        for (Item* piece : scene_.GameField->GetComponentsInChildren<Item>(true)) piece->BombTick();
    bombTimers.clear();
    for (Item* piece : GetItems())
        if (piece->CurrentType == ItemsTypes::BOMB) bombTimers.push_back(piece->bombTimer);
    if (GameStatus == GameState::Playing) StartPossibleMoveSearch();
}

void Square::FallOut() {
    LevelManager* lm = LevelManager::i();
    if (!item || !lm) return;
    const BoardModel m = lm->Model();
    const int to = FallTarget(m, col, row);
    if (to >= 0) MoveOnBoard(this, SquareAt(*lm, m, to));
}

bool Item::GetNearEmptySquares() {
    LevelManager* lm = LevelManager::i();
    if (!square || !lm) return false;
    BoardModel m = lm->Model();
    return SlidePiece(*lm, m, this);
}

}  // namespace mirlobo
