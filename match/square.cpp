#include "match/square.h"

#include "board/board_rules.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "platform/core/log.h"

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
    for (auto it = block.rbegin(); it != block.rend(); ++it)
        if (*it) return (*it)->type;
    return SquareTypes::EMPTY;
}

void Square::UpdateTypeFromBlocks() {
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
    for (int r = row; r >= 0; --r) {
        const Square* s = LevelManager::i()->GetSquare(col, r);
        if (s && IsSolid(s->type)) return true;
    }
    return false;
}

bool Square::IsExtraItem() const {
    return item && item->IsExtraItem();
}

}  // namespace mirlobo
