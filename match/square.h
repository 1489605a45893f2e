#pragma once
// One cell of the board. Every cell of the grid has a Square, holes included. The layer
// objects stacked on the cell (blocks under the piece, cages over it, solid obstacles
// instead of it) each carry a Square of their own whose `type` is the layer's kind.
#include <string>
#include <vector>

#include "board/types.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace mirlobo {

class Item;

class Square : public Component {
  public:
    Ref<Square> square;  // the square itself
    Ref<Item> item;      // the piece on the cell
    int row = 0;
    int col = 0;
    // NONE for a hole, otherwise the kind of the top layer of `block`, or EMPTY.
    SquareTypes type = SquareTypes::EMPTY;
    std::vector<Ref<Square>> block;  // layer objects, bottom first
    int cageHP = 0;
    int cageHPPreview = 0;  // what the cage's number shows; copied once per frame
    bool cageActive = false;
    int OldcageHP = 0;
    std::string boomPrefab;  // template path: explosion effect of a thriving block
    std::string icePrefab;   // template path: ice splinters of a cage
    bool hightlighted = false;
    bool justHighlighted = false;

    // Obstacles (obstacles.cpp).
    void DestroyBlock();
    bool IsCageGoingToBroke(int extraDamage);
    bool CheckDamage(int damage);
    void SetCage(int hp);
    void SetActiveCage(bool active, bool justHighlighted);
    void BurstIceParticles();

    // Preview of what the chain will clear: on tints the square's picture to the grey level
    // and starts its pulse; off stops the pulse at once and makes the picture white again. A
    // caged cell also takes the cage preview mark.
    void HighLight(bool on, float grey);

    // Spawning (spawning.cpp): makes the piece of this cell; none for a hole.
    Item* GenItem(bool falling);
    // Cascade (cascade.cpp): one logical falling step of this cell's piece.
    void FallOut();

    void Awake() override;
    void LateUpdate() override;

    // Neighbours; with safe true a lookup beyond the edge yields the nearest edge cell.
    Square* GetNeighborLeft(bool safe = false) const;
    Square* GetNeighborRight(bool safe = false) const;
    Square* GetNeighborTop(bool safe = false) const;
    Square* GetNeighborBottom(bool safe = false) const;
    // Existing orthogonal neighbours in the order bottom, top, left, right.
    std::vector<Square*> GetAllNeghbors() const;

    // The kind of the top live layer, EMPTY without layers (what `type` is for a cell).
    SquareTypes TopBlockType() const;
    // Sets `type` from the layers; a hole stays NONE.
    void UpdateTypeFromBlocks();

    bool IsNone() const;
    bool CanGoInto() const;
    bool CanFallInto() const;
    bool CanGoOut() const;
    bool IsHaveDestroybleObstacle() const;
    bool IsHaveSolidAbove() const;
    bool IsExtraItem() const;

  private:
    Routine HighlightPulse(float grey);
    void TintPicture(float grey, float alpha = 1.f);
    RoutineId highlightPulse_ = 0;
};

}  // namespace mirlobo
