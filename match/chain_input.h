#pragma once
// The chain input: the chain the player draws through same-coloured neighbours, its colour,
// the striped kinds gathered on the way and the chain line. Owned by the board controller,
// which feeds it the touched pieces and hands the chain to the destruction pass on release.
#include <optional>
#include <vector>

#include "board/types.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace mirlobo {

class Item;
class Line;

class ChainInput {
  public:
    // The chain while the player drags; after the release, the next destruction pass.
    const std::vector<Ref<Item>>& destroyAnyway() const { return destroyAnyway_; }
    // The striped kinds in the chain, in the order they joined it.
    const std::vector<ItemsTypes>& gatheredTypes() const { return gatheredTypes_; }
    int selectedColor() const { return selectedColor_; }
    // Grid distance from the chain's last cell to the touched cell.
    float offset() const { return offset_; }
    // Shift of the bonus period after caged bonus positions.
    int extraCageAddItem() const { return extraCageAddItem_; }
    Line* line() const { return line_.get(); }
    void SetLine(Ref<Line> l) { line_ = std::move(l); }

    // One piece the finger reached: joins the chain, or takes the last piece off when the
    // finger went back to the one before it. With dragBlocked only the colour follows.
    void Touch(Item* piece, bool dragBlocked, float extraItemEvery);
    // The finger lifted: the colour and the step offset start again.
    void Release();
    // Puts every chained piece back to sleep and empties the chain and its stripes.
    void Clear();
    // The destruction pass is over: its pieces leave the list (their stripes stay for the
    // pass's end).
    void EndPass() { destroyAnyway_.clear(); }
    // Adds a piece to the next destruction pass (an ingredient at the bottom).
    void AddToPass(Ref<Item> piece) { destroyAnyway_.push_back(std::move(piece)); }
    // The end of a destruction pass or a move.
    void ClearGatheredTypes() { gatheredTypes_.clear(); }
    void ResetBonusShift() { extraCageAddItem_ = 0; }
    void ResetColor() { selectedColor_ = -1; }
    // Lays the chain line through the chained pieces.
    void DrawLine();

    // World point of the touch in the previous chain pass.
    const std::optional<Vec2>& pointer() const { return pointer_; }
    void SetPointer(std::optional<Vec2> p) { pointer_ = p; }

  private:
    std::vector<Ref<Item>> destroyAnyway_;
    std::vector<ItemsTypes> gatheredTypes_;
    int selectedColor_ = -1;
    float offset_ = 0;
    int extraCageAddItem_ = 0;
    Ref<Line> line_;
    std::optional<Vec2> pointer_;
};

}  // namespace mirlobo
