// LevelManager: lifetime and the queries of the grid.
#include "match/level_manager.h"

#include "match/item.h"
#include "match/player_progress.h"

namespace mirlobo {

void LevelManager::Awake() {
    // The latest manager to awake takes over the shared reference, even if an earlier one still
    // holds it.
    i() = this;
}

void LevelManager::OnDestroy() {
    // A manager destroyed after its successor awoke must not wipe the successor's registration.
    if (i() == this) i() = nullptr;
}

// With safe, coordinates off the board snap to the nearest edge cell; without it they give null.
// Either way a cell not yet built gives null.
Square* LevelManager::GetSquare(int col, int row, bool safe) const {
    if (safe) {
        col = Mathf::Clamp(col, 0, maxCols - 1);
        row = Mathf::Clamp(row, 0, maxRows - 1);
    } else if (col < 0 || col >= maxCols || row < 0 || row >= maxRows) {
        return nullptr;
    }
    // With maxCols or maxRows 0 the clamp's upper bound is -1, and a negative index cast to size_t
    // would become huge.
    if (col < 0 || row < 0) return nullptr;  // an empty board
    // With 9 columns, cell (2, 3) is entry 3 * 9 + 2 = 29.
    const size_t index = static_cast<size_t>(row) * static_cast<size_t>(maxCols) + static_cast<size_t>(col);
    if (index >= squaresArray.size()) return nullptr;
    return squaresArray[index].get();
}

std::vector<Square*> LevelManager::GetRowSquare(int row) const {
    std::vector<Square*> out;
    for (int c = 0; c < maxCols; ++c) out.push_back(GetSquare(c, row, true));
    return out;
}

std::vector<Square*> LevelManager::GetColumnSquare(int col) const {
    std::vector<Square*> out;
    for (int r = 0; r < maxRows; ++r) out.push_back(GetSquare(col, r, true));
    return out;
}

// Empty cells stay in the list as null, so an entry's index is its column.
std::vector<Item*> LevelManager::GetRow(int row) const {
    std::vector<Item*> out;
    for (Square* s : GetRowSquare(row)) out.push_back(s ? s->item.get() : nullptr);
    return out;
}

std::vector<Item*> LevelManager::GetColumn(int col) const {
    std::vector<Item*> out;
    for (Square* s : GetColumnSquare(col)) out.push_back(s ? s->item.get() : nullptr);
    return out;
}

// Unbuilt cells are skipped here, so an index into this list does not give the cell.
std::vector<Square*> LevelManager::GetSquares() const {
    std::vector<Square*> out;
    for (int r = 0; r < maxRows; ++r)
        for (int c = 0; c < maxCols; ++c)
            if (Square* s = GetSquare(c, r)) out.push_back(s);
    return out;
}

std::vector<Item*> LevelManager::GetItems() const {
    std::vector<Item*> out;
    for (Square* s : GetSquares())
        if (Item* it = s->item.get()) out.push_back(it);
    return out;
}

// Grid coordinates, not world ones; null gives (0, 0), the same as the first cell.
Vec2 LevelManager::GetPosition(const Square* square) const {
    if (!square) return {};
    return {static_cast<float>(square->col), static_cast<float>(square->row)};
}

Vec2 LevelManager::GetPosition(const Item* item) const {
    return item ? GetPosition(item->square.get()) : Vec2{};
}

// Rows count downwards, so each column is searched from its last row up past the holes. A column
// of holes adds no entry.
std::vector<Square*> LevelManager::GetBottomRow() const {
    std::vector<Square*> out;
    for (int c = 0; c < maxCols; ++c)
        for (int r = maxRows - 1; r >= 0; --r) {
            Square* s = GetSquare(c, r);
            if (s && s->type != SquareTypes::NONE) {
                out.push_back(s);
                break;
            }
        }
    return out;
}

// At a spacing of 1.2, cell (2, 3) lies 2.4 right of and 3.6 below the first.
Vec2 LevelManager::CellWorldPosition(int col, int row) const {
    return firstSquarePosition +
           Vec2{scene_.squareWidth * static_cast<float>(col), -scene_.squareHeight * static_cast<float>(row)};
}

const std::vector<CollectedIngredients>& LevelManager::IngredientCatalogue() {
    // Static, so the returned reference outlives the call.
    static const std::vector<CollectedIngredients> none;
    return PlayerProgress::current() ? PlayerProgress::current()->IngredientKinds() : none;
}

}  // namespace mirlobo
