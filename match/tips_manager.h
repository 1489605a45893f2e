#pragma once
// The hint system: while the player thinks, TipsManager looks for a possible chain of three
// pieces, makes them wobble about two seconds later and looks again, so the hint repeats
// about every three seconds. A board on which no chain is found is reshuffled.
#include <vector>

#include "board/types.h"
#include "platform/core/context.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace mirlobo {

class Item;
class Square;

class TipsManager : public Component {
  public:
    static TipsManager*& THIS() { return InstanceRef<TipsManager>(); }  // one per context

    bool gotTip = false;                   // a hint was shown in this search cycle
    bool allowShowTip = false;             // a search has started its scan
    int tipID = 0;                         // moveID when the hint was prepared
    int corCount = 0;                      // hint routines running; one at most shows a hint
    std::vector<Ref<Item>> nextMoveItems;  // the pattern under test; after a hit, the hint
    // nextMoveItems holds a chain found on the board as it is: set by a hit, cleared when the
    // next scan starts. A chain of a board that has gone since has pieces that no longer exist.
    bool chainKnown = false;
    bool checkCombinesStarted = false;

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Search, hint, repeat. Started at the end of every cascade and on entering Playing.
    Routine CheckPossibleCombines();
    // Adds the cell's piece to nextMoveItems when it has colour COLOR; with moveThis a
    // piece in a cage is left out.
    void CheckSquare(Square* square, int COLOR, bool moveThis = false);
    // The cell at column col and row row; none outside the board.
    Square* GetSquare(int row, int col) const;
    // Pieces of colour COLOR outside cages in the 3 x 3 block centred on the cell at
    // column row and row col (the arguments exchanged), added to countColors.
    int GetColors(int COLOR, int col, int row, int countColors) const;
    // Shows this object and starts the hint routine for the given pieces.
    void showTip(std::vector<Ref<Item>> items);
    // The chain of the latest hit when every piece of it still exists, else nothing.
    std::vector<Ref<Item>> KnownChain() const;

  private:
    Routine ShowTipCor(std::vector<Ref<Item>> items);
};

}  // namespace mirlobo
