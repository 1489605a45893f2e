#pragma once
// The board controller: one per game scene, reachable through LevelManager::i. It owns the
// grid and the level fields and answers every query about the board. Its member functions
// live in several files, one per concern (grid queries, level loading, ...).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/level_data.h"
#include "board/square.h"
#include "board/types.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace mirlobo {

class Item;

class LevelManager : public Component, public LevelData {
  public:
    static LevelManager* i;

    // Grid (level_manager.cpp). maxCols, maxRows and levelSquaresFile come from LevelData.
    float squareWidth = 1.2f;
    float squareHeight = 1.2f;
    Vec2 firstSquarePosition{0, 0};         // world centre of cell (0, 0)
    std::vector<Ref<Square>> squaresArray;  // row-major; entries are empty until built
    GameObject* GameField = nullptr;        // root of every board object

    // Level loading (level_loader.cpp).
    bool levelLoaded = false;
    int currentLevel = 1;
    int NumIngredients = 4;
    bool noMatches = false;
    std::optional<LevelError> lastLevelError;  // why the latest read was refused

    // Game state; the backing value of the state property.
    GameState GameStatus = GameState::Map;

    void Awake() override;
    void OnDestroy() override;

    int TargetBlocks() const { return targetBlocks; }
    void SetTargetBlocks(int v) { targetBlocks = v; }

    // Grid queries. Lists are new and owned by the caller.
    Square* GetSquare(int col, int row, bool safe = false) const;
    std::vector<Square*> GetRowSquare(int row) const;
    std::vector<Square*> GetColumnSquare(int col) const;
    std::vector<Item*> GetRow(int row) const;
    std::vector<Item*> GetColumn(int col) const;
    std::vector<Square*> GetSquares() const;
    std::vector<Item*> GetItems() const;
    Vec2 GetPosition(const Square* square) const;
    Vec2 GetPosition(const Item* item) const;
    std::vector<Square*> GetBottomRow() const;
    // World position of the centre of cell (col, row).
    Vec2 CellWorldPosition(int col, int row) const;

    // Level loading. Each returns false (and keeps every level field) when the level could
    // not be read; lastLevelError then says why.
    bool LoadLevel();
    bool LoadDataFromLocal(int n);
    bool ProcessGameDataFromString(std::string_view mapText);
    bool ProcessGameDataFromString(std::string_view mapText, std::string_view resource);

    // The ingredient catalogue of the player state, empty without one.
    static const std::vector<CollectedIngredients>& IngredientCatalogue();
    static std::string LevelResource(int n) { return "Levels/" + std::to_string(n); }
};

}  // namespace mirlobo
