// The search for a possible chain, the hint that shows it, and the start of a reshuffle when
// the board has none.
#include "match/tips_manager.h"

#include <array>
#include <utility>

#include "board/level_manager.h"
#include "board/square.h"
#include "match/item.h"
#include "platform/anim/animator.h"

namespace mirlobo {

namespace {

constexpr float kSearchDelay = 1.f;  // from the start of a search to its scan
constexpr float kTipDelay = 1.f;     // from a hit to the hint's preparation, and again to the wobble
constexpr size_t kTipLength = 3;

struct Offset {
    int dc, dr;
};

// One pattern: when its guard holds at anchor (c, r) on a board of maxCol x maxRow, its
// three cells are tested in order, the first one as the piece to move.
struct Pattern {
    bool (*guard)(int c, int r, int maxCol, int maxRow);
    std::array<Offset, 3> cells;
};

// The 26 patterns, in the order they are tried. Some guards are stricter than their cells
// need; they are kept so that hints come out in the same order on every board.
constexpr std::array<Pattern, 26> kPatterns{{
    {[](int c, int r, int, int R) { return c > 1 && r < R - 1; }, {{{0, 1}, {-1, 0}, {-2, 0}}}},
    {[](int c, int r, int, int) { return c > 1 && r >= 1; }, {{{0, -1}, {-1, 0}, {-2, 0}}}},
    {[](int c, int r, int C, int R) { return c < C - 2 && r < R - 1; }, {{{0, 1}, {1, 0}, {2, 0}}}},
    {[](int c, int r, int C, int) { return r > 0 && c < C - 2; }, {{{0, -1}, {1, 0}, {2, 0}}}},
    {[](int c, int r, int C, int) { return r > 1 && c < C - 1; }, {{{1, 0}, {0, -1}, {0, -2}}}},
    {[](int c, int r, int C, int R) { return c < C - 1 && r < R - 2; }, {{{1, 0}, {0, 1}, {0, 2}}}},
    {[](int c, int r, int, int) { return c > 0 && r >= 2; }, {{{-1, 0}, {0, -1}, {0, -2}}}},
    {[](int c, int r, int, int R) { return c > 0 && r < R - 2; }, {{{-1, 0}, {0, 1}, {0, 2}}}},
    {[](int c, int, int C, int) { return c <= C - 2; }, {{{0, 0}, {1, 0}, {2, 0}}}},
    {[](int c, int, int C, int) { return c > 1 && c <= C - 1; }, {{{0, 0}, {-1, 0}, {-2, 0}}}},
    {[](int, int r, int, int R) { return r <= R - 2; }, {{{0, 0}, {0, 1}, {0, 2}}}},
    {[](int, int r, int, int R) { return r > 1 && r <= R - 1; }, {{{0, 0}, {0, -1}, {0, -2}}}},
    {[](int c, int r, int, int R) { return c > 0 && r < R - 1; }, {{{0, 1}, {0, 0}, {-1, 0}}}},
    {[](int c, int r, int, int) { return c > 1 && r >= 1; }, {{{0, -1}, {0, 0}, {-1, 0}}}},
    {[](int c, int r, int C, int R) { return c < C - 2 && r < R - 1; }, {{{0, 1}, {0, 0}, {1, 0}}}},
    {[](int c, int r, int C, int) { return r > 0 && c < C - 2; }, {{{0, -1}, {0, 0}, {1, 0}}}},
    {[](int c, int r, int C, int) { return r > 1 && c < C - 1; }, {{{1, 0}, {0, 0}, {0, -1}}}},
    {[](int c, int r, int C, int R) { return c < C - 1 && r < R - 2; }, {{{1, 0}, {0, 0}, {0, 1}}}},
    {[](int c, int r, int, int) { return c > 0 && r >= 2; }, {{{-1, 0}, {0, 0}, {0, -1}}}},
    {[](int c, int r, int, int R) { return c > 0 && r < R - 2; }, {{{-1, 0}, {0, 0}, {0, 1}}}},
    {[](int c, int r, int C, int R) { return c < C - 2 && r < R - 2; }, {{{0, 0}, {1, 1}, {2, 2}}}},
    {[](int c, int r, int C, int) { return r > 1 && c < C - 2; }, {{{0, 0}, {1, -1}, {2, -2}}}},
    {[](int, int, int, int) { return true; }, {{{0, 0}, {-1, -1}, {1, -1}}}},
    {[](int, int, int, int) { return true; }, {{{0, 0}, {-1, 1}, {1, 1}}}},
    {[](int, int, int, int) { return true; }, {{{0, 0}, {1, -1}, {1, 1}}}},
    {[](int, int, int, int) { return true; }, {{{0, 0}, {-1, -1}, {-1, 1}}}},
}};

// Cells on which no chain can start, whatever pieces surround them.
bool BlocksHint(SquareTypes t) {
    return t == SquareTypes::NONE || t == SquareTypes::SOLIDBLOCK || t == SquareTypes::UNDESTROYABLE ||
           t == SquareTypes::THRIVING;
}

// The length of the colour picture table of some piece on the board (0 without pieces).
int ColourCount(const LevelManager& lm) {
    for (Square* s : lm.GetSquares())
        if (Item* piece = s->item.get()) return static_cast<int>(piece->items.size());
    return 0;
}

}  // namespace

void LevelManager::StartPossibleMoveSearch() {
    if (TipsManager* tips = TipsManager::THIS()) tips->StartCoroutine(tips->CheckPossibleCombines());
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
    gotTip = false;
    bool scanned = false;
    const int colours = ColourCount(*lm);
    for (int COLOR = 0; COLOR < colours; ++COLOR)
        for (int col = 0; col < lm->maxCols; ++col)
            for (int row = 0; row < lm->maxRows; ++row) {
                scanned = true;
                Square* anchor = GetSquare(row, col);
                if (!anchor || anchor->type == SquareTypes::WIREBLOCK || !anchor->item) continue;
                if (TryPatterns(COLOR, col, row, maxCol, maxRow)) {
                    showTip(nextMoveItems);
                    co_return;
                }
            }

    // No chain anywhere: a board that is in play and not already showing a hint is stuck.
    // Every such board is reshuffled, whatever its pieces look like around any one cell;
    // a rule that waited for fewer than three pieces of a colour near the last cell kept
    // boards with scattered triples (corners of a 3 x 3 block) stuck for ever.
    if (!lm->dragBlocked && scanned && lm->gameStatus() == GameState::Playing && !gotTip) {
        checkCombinesStarted = false;
        lm->NoMatches();
    }
    co_await NextFrame();
    if (LevelManager::i() && LevelManager::i()->dragBlocked) co_return;
    StartCoroutine(CheckPossibleCombines());
}

bool TipsManager::TryPatterns(int COLOR, int c, int r, int maxCol, int maxRow) {
    const Square* anchor = GetSquare(r, c);
    for (const Pattern& p : kPatterns) {
        if (!p.guard(c, r, maxCol, maxRow)) continue;
        nextMoveItems.clear();
        for (size_t k = 0; k < p.cells.size(); ++k)
            CheckSquare(GetSquare(r + p.cells[k].dr, c + p.cells[k].dc), COLOR, k == 0);
        if (nextMoveItems.size() == kTipLength && anchor && !BlocksHint(anchor->type)) return true;
    }
    return false;
}

void TipsManager::CheckSquare(Square* square, int COLOR, bool moveThis) {
    if (!square || !square->item || square->item->COLOR != COLOR) return;
    if (moveThis && square->type == SquareTypes::WIREBLOCK) return;
    nextMoveItems.push_back(square->item);
}

Square* TipsManager::GetSquare(int row, int col) const {
    LevelManager* lm = LevelManager::i();
    return lm ? lm->GetSquare(col, row) : nullptr;
}

int TipsManager::GetColors(int COLOR, int col, int row, int countColors) const {
    int count = 0;
    for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr) {
            const Square* s = GetSquare(col + dr, row + dc);  // column `row`, row `col`
            if (s && s->item && s->item->COLOR == COLOR && s->type != SquareTypes::WIREBLOCK) ++count;
        }
    return countColors + count;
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
