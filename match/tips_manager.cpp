// The search for a possible chain, the hint that shows it, and the start of a reshuffle when
// the board has none.
#include "match/tips_manager.h"

#include <utility>

#include "board/board_rules.h"
#include "board/chain_search.h"
#include "match/board_snapshot.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "match/square.h"
#include "platform/anim/animator.h"

namespace mirlobo {

namespace {

constexpr float kSearchDelay = 1.f;  // from the start of a search to its scan
constexpr float kTipDelay = 1.f;     // from a hit to the hint's preparation, and again to the wobble

// The length of the colour picture table of some piece on the board (0 without pieces).
int ColourCount(const LevelManager& lm) {
    for (Square* s : lm.GetSquares())
        if (Item* piece = s->item.get()) return static_cast<int>(piece->items.size());
    return 0;
}

}  // namespace

void LevelManager::StartPossibleMoveSearch() {
    TipsManager* tips = TipsManager::THIS();
    if (!tips) return;
    // The back key hides the hint display with the pause menu; play that goes on shows it
    // again, else no hint would be searched for (a hidden object runs no routine).
    tips->gameObject()->SetActive(true);
    tips->StartCoroutine(tips->CheckPossibleCombines());
}

void TipsManager::Start() {
    THIS() = this;
}

void TipsManager::OnDisable() {
    // Routines stop with the object, so no hint routine is running any more.
    corCount = 0;
}

void TipsManager::OnDestroy() {
    if (THIS() == this) THIS() = nullptr;
}

Routine TipsManager::CheckPossibleCombines() {
    checkCombinesStarted = true;
    co_await WaitForSeconds(kSearchDelay);
    allowShowTip = true;
    int maxCol = 0;
    int maxRow = 0;
    bool sizeNoted = false;
    if (LevelManager* lm = LevelManager::i()) {
        maxCol = lm->maxCols;
        maxRow = lm->maxRows;
        sizeNoted = true;
    }
    while (!LevelManager::i()) co_await NextFrame();
    if (!sizeNoted) {
        maxCol = LevelManager::i()->maxCols;
        maxRow = LevelManager::i()->maxRows;
    }
    for (;;) {
        LevelManager* lm = LevelManager::i();
        if (lm && lm->gameStatus() == GameState::Playing && !lm->dragBlocked) break;
        co_await NextFrame();
    }

    LevelManager* lm = LevelManager::i();
    nextMoveItems.clear();
    chainKnown = false;
    gotTip = false;
    const BoardModel board = lm->Model();
    // The patterns first (their order decides the hint), then every chain the player could
    // draw: a board is reshuffled only when it has no chain of three at all.
    const MoveSearch search = FindHint(board, ColourCount(*lm), maxCol, maxRow);
    for (int cell : search.cells) {
        const CellPos at = board.Pos(cell);
        nextMoveItems.push_back(lm->GetSquare(at.col, at.row)->item);
    }
    if (search.found) {
        chainKnown = true;
        lm->cascade().ChainFound();
        showTip(nextMoveItems);
        co_return;
    }
    const bool scanned = search.scanned;

    // No chain anywhere: a board that is in play and not already showing a hint is stuck.
    // Every such board is reshuffled, whatever its pieces look like around any one cell;
    // a rule that waited for three pieces of a colour near the last cell kept boards with
    // scattered triples (corners of a 3 x 3 block) stuck for ever.
    if (!lm->dragBlocked && scanned && lm->gameStatus() == GameState::Playing && !gotTip) {
        checkCombinesStarted = false;
        lm->NoMatches();
    }
    co_await NextFrame();
    if (LevelManager::i() && LevelManager::i()->dragBlocked) co_return;
    StartCoroutine(CheckPossibleCombines());
}

void TipsManager::CheckSquare(Square* square, int COLOR, bool moveThis) {
    if (!square) return;
    const ModelCell cell = CellModel(*square);
    if (PatternCellCounts(&cell, COLOR, moveThis)) nextMoveItems.push_back(square->item);
}

Square* TipsManager::GetSquare(int row, int col) const {
    LevelManager* lm = LevelManager::i();
    return lm ? lm->GetSquare(col, row) : nullptr;
}

int TipsManager::GetColors(int COLOR, int col, int row, int countColors) const {
    LevelManager* lm = LevelManager::i();
    return lm ? NeighbourhoodCount(lm->Model(), COLOR, col, row, countColors) : countColors;
}

std::vector<Ref<Item>> TipsManager::KnownChain() const {
    if (!chainKnown || nextMoveItems.empty()) return {};
    for (const Ref<Item>& piece : nextMoveItems)
        if (!piece) return {};
    return nextMoveItems;
}

void TipsManager::showTip(std::vector<Ref<Item>> items) {
    gameObject()->SetActive(true);
    StartCoroutine(ShowTipCor(std::move(items)));
}

Routine TipsManager::ShowTipCor(std::vector<Ref<Item>> items) {
    co_await WaitForSeconds(kTipDelay);
    gotTip = true;
    ++corCount;
    if (corCount >= 2) {
        --corCount;  // another hint routine is showing its hint
        co_return;
    }
    tipID = LevelManager::i() ? LevelManager::i()->moveID : 0;
    co_await WaitForSeconds(kTipDelay);
    for (const Ref<Item>& piece : items)
        if (!piece) {
            --corCount;  // the board changed: this hint is gone
            co_return;
        }
    for (const Ref<Item>& piece : items)
        if (piece->anim) piece->anim->SetTrigger("tip");
    co_await NextFrame();
    StartCoroutine(CheckPossibleCombines());
    --corCount;
    checkCombinesStarted = false;
}

}  // namespace mirlobo
