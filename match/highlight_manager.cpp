/*
 * Rebuilds the grey preview whenever the chain changes: the old lighting is switched off, the list
 * of the chain's extra pieces is updated, and LightItem lights a row, a column or both through the
 * last piece. A lit line hands extra pieces it crosses to LightExtraItem, which lights a further
 * line, so the preview spreads by recursion. The two lists in HighlightState decide what is lit
 * and also keep that recursion finite.
 */
#include "match/highlight_manager.h"

#include <algorithm>

#include "match/item.h"
#include "match/level_manager.h"
#include "match/square.h"
#include "platform/core/context.h"

namespace mirlobo {

namespace {

constexpr float kGrey = 0.5f;

bool Holds(const std::vector<Ref<Item>>& list, const Item* piece) {
    return std::any_of(list.begin(), list.end(), [&](const Ref<Item>& r) { return r.get() == piece; });
}

// Drops the handles of pieces destroyed since the last chain change.
void Prune(std::vector<Ref<Item>>& list) {
    std::erase_if(list, [](const Ref<Item>& r) { return !r; });
}

void SwitchAllOff() {
    LevelManager* lm = LevelManager::i();
    if (!lm) return;
    for (Square* s : lm->GetSquares()) s->HighLight(false, kGrey);
}

void LightLine(const std::vector<Square*>& line) {
    for (Square* s : line) {
        if (!s) continue;
        s->HighLight(true, kGrey);
        // CheckCrossedItem records the piece before its line is lit. Two striped pieces whose
        // lines cross each other would otherwise light one another without end.
        if (HighlightManager::CheckCrossedItem(s)) HighlightManager::LightExtraItem(s->item.get());
    }
}

}  // namespace

HighlightState& HighlightManager::State() {
    return Context::Current().Get<HighlightState>();
}

void HighlightManager::SelectItem(Item* item) {
    ClearHighlight(false);
    // Added before LightItem runs, so the new piece's own line is already part of the preview.
    if (item && item->IsExtraItem()) State().extraItems.emplace_back(item);
    LightItem(item);
}

void HighlightManager::DeselectItem(Item* deleteItem, Item* item) {
    ClearHighlight(false);
    if (deleteItem && deleteItem->IsExtraItem()) {
        auto& list = State().extraItems;
        const auto it = std::find_if(list.begin(), list.end(),
                                     [&](const Ref<Item>& r) { return r.get() == deleteItem; });
        // Removed before relighting: going from two extra pieces to one turns the cross back into
        // a single line.
        if (it != list.end()) list.erase(it);
    }
    LightItem(item);
}

void HighlightManager::StopAndClearAll() {
    State().extraItems.clear();
    State().crossedExtraItems.clear();
    SwitchAllOff();
}

void HighlightManager::ClearHighlight(bool /*boost*/) {
    State().crossedExtraItems.clear();
    SwitchAllOff();
}

void HighlightManager::LightItem(Item* item) {
    Square* square = item ? item->square.get() : nullptr;
    if (!square) return;
    auto& extras = State().extraItems;
    // Destroyed pieces must go first, or they would be counted below and front() could be an empty
    // handle.
    Prune(extras);
    if (extras.size() == 1) {
        const ItemsTypes kind = extras.front()->CurrentType;
        if (kind == ItemsTypes::HORIZONTAL_STRIPPED)
            LightRow(square);
        else if (kind == ItemsTypes::VERTICAL_STRIPPED)
            LightColumn(square);
    } else if (extras.size() >= 2) {
        // From two pieces on their kinds no longer matter: two horizontal ones light the column as
        // well.
        LightCross(square);
    }
}

void HighlightManager::LightRow(Square* square) {
    LevelManager* lm = LevelManager::i();
    if (!square || !lm) return;
    LightLine(lm->GetRowSquare(square->row));
}

void HighlightManager::LightColumn(Square* square) {
    LevelManager* lm = LevelManager::i();
    if (!square || !lm) return;
    LightLine(lm->GetColumnSquare(square->col));
}

void HighlightManager::LightCross(Square* square) {
    LightRow(square);
    LightColumn(square);
}

void HighlightManager::LightExtraItem(Item* item) {
    Square* square = item ? item->square.get() : nullptr;
    if (!square) return;
    if (item->CurrentType == ItemsTypes::HORIZONTAL_STRIPPED)
        LightRow(square);
    else if (item->CurrentType == ItemsTypes::VERTICAL_STRIPPED)
        LightColumn(square);
}

bool HighlightManager::CheckCrossedItem(Square* square) {
    Item* piece = square ? square->item.get() : nullptr;
    if (!piece || !piece->IsExtraItem()) return false;
    HighlightState& st = State();
    // Pieces of the chain are refused because their lines are drawn through its last piece, not
    // through their own squares.
    if (Holds(st.crossedExtraItems, piece) || Holds(st.extraItems, piece)) return false;
    st.crossedExtraItems.emplace_back(piece);
    return true;
}

}  // namespace mirlobo
