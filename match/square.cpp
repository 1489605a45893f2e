/*
 * Answers what a cell's layers allow and which cells lie around it, and draws the highlight of a
 * cell in the chain preview. The movement queries read `type`, which UpdateTypeFromBlocks derives
 * from the layer stack, so they are only as current as its last call. Neighbour lookups go through
 * the LevelManager and yield null without one. HighLight and its pulse routine share the
 * `hightlighted` flag: clearing it ends the pulse at its next check.
 */
#include "match/square.h"

#include "board/board_rules.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "platform/core/log.h"
#include "platform/render/sprite_renderer.h"

namespace mirlobo {

void Square::Awake() {
    square = this;
    if (!LevelManager::i()) Log::Error("Square created on '{}' without a LevelManager", gameObject()->name);
}

void Square::LateUpdate() {
    cageHPPreview = cageHP;
}

Square* Square::GetNeighborLeft(bool safe) const {
    if (col == 0 && !safe) return nullptr;
    return LevelManager::i() ? LevelManager::i()->GetSquare(col - 1, row, safe) : nullptr;
}

Square* Square::GetNeighborRight(bool safe) const {
    return LevelManager::i() ? LevelManager::i()->GetSquare(col + 1, row, safe) : nullptr;
}

Square* Square::GetNeighborTop(bool safe) const {
    if (row == 0 && !safe) return nullptr;
    return LevelManager::i() ? LevelManager::i()->GetSquare(col, row - 1, safe) : nullptr;
}

Square* Square::GetNeighborBottom(bool safe) const {
    return LevelManager::i() ? LevelManager::i()->GetSquare(col, row + 1, safe) : nullptr;
}

std::vector<Square*> Square::GetAllNeghbors() const {
    std::vector<Square*> out;
    for (Square* s : {GetNeighborBottom(), GetNeighborTop(), GetNeighborLeft(), GetNeighborRight()})
        if (s) out.push_back(s);
    return out;
}

SquareTypes Square::TopBlockType() const {
    // `block` is bottom first, so the walk starts at the back. Handles whose layer object is gone
    // are skipped: a live BLOCK under a destroyed WIREBLOCK gives BLOCK.
    for (auto it = block.rbegin(); it != block.rend(); ++it)
        if (*it) return (*it)->type;
    return SquareTypes::EMPTY;
}

void Square::UpdateTypeFromBlocks() {
    // Without the test a hole, which has no layers, would turn into an EMPTY cell and take part in
    // play.
    if (type != SquareTypes::NONE) type = TopBlockType();
}

bool Square::IsNone() const {
    return type == SquareTypes::NONE;
}

bool Square::CanGoInto() const {
    return mirlobo::CanGoInto(type);
}

bool Square::CanFallInto() const {
    return mirlobo::CanFallInto(type);
}

bool Square::CanGoOut() const {
    return mirlobo::CanGoOut(type);
}

bool Square::IsHaveDestroybleObstacle() const {
    return type == SquareTypes::THRIVING || type == SquareTypes::SOLIDBLOCK;
}

bool Square::IsHaveSolidAbove() const {
    if (!LevelManager::i()) return false;
    // Row 0 is the top and the cell itself counts: from row 2 the rows 2, 1 and 0 are looked at.
    for (int r = row; r >= 0; --r) {
        const Square* s = LevelManager::i()->GetSquare(col, r);
        if (s && IsSolid(s->type)) return true;
    }
    return false;
}

void Square::TintPicture(float grey, float alpha) {
    // The square draws itself with the sprite renderer on its own object (the floor).
    if (auto* picture = GetComponent<SpriteRenderer>()) picture->color = Color{grey, grey, grey, alpha};
}

void Square::HighLight(bool on, float grey) {
    if (on) {
        TintPicture(grey);
        const bool wasLit = hightlighted;
        // The flag is set before the pulse starts: a routine runs at once up to its first wait,
        // and the pulse ends as soon as it finds its square unlit.
        hightlighted = true;
        // Lighting a lit cell again keeps the running pulse and its rhythm. IsRunning covers a
        // pulse that ended while the flag stayed set.
        if ((!wasLit || !IsRunning(highlightPulse_)) && gameObject()->activeInHierarchy())
            highlightPulse_ = StartCoroutine(HighlightPulse(grey));
    } else {
        // The flag alone would not do: if the cell were lit again within one wait, the old pulse
        // would find the flag set and run on beside the new one.
        if (highlightPulse_) StopCoroutine(highlightPulse_);
        highlightPulse_ = 0;
        TintPicture(1.f);
        hightlighted = false;
    }
    if (type == SquareTypes::WIREBLOCK) {
        cageActive = on;
        justHighlighted = false;
        if (on) OldcageHP = cageHP;
    }
}

Routine Square::HighlightPulse(float grey) {
    constexpr float kStep = 0.3f;
    constexpr float kDip = 0.1f;
    TintPicture(grey);
    if (!hightlighted) co_return;
    co_await WaitForSeconds(kStep);
    // With grey 0.8 the picture stays at 0.8 for two steps (0.6 s), then alternates between 0.7
    // and 0.8 every 0.3 s. The flag is read after each wait, before the picture is touched.
    for (;;) {
        if (!hightlighted) co_return;
        TintPicture(grey);
        co_await WaitForSeconds(kStep);
        if (!hightlighted) co_return;
        TintPicture(grey - kDip);
        co_await WaitForSeconds(kStep);
    }
}

bool Square::IsExtraItem() const {
    return item && item->IsExtraItem();
}

}  // namespace mirlobo
