#pragma once
// The preview of what the striped pieces of the chain being drawn will clear: the squares of
// their rows and columns pulse in grey. The lines pass through the chain's last piece; a lit
// line that crosses a striped piece outside the chain lights that piece's line as well.
// Driven by the chain input: SelectItem when a piece joins, DeselectItem when the chain is
// walked back, StopAndClearAll on release.
#include <vector>

#include "platform/core/handle.h"

namespace mirlobo {

class Item;
class Square;

// The preview's lists, one set per game. Pieces are held by handle: they may be destroyed
// between two chain changes.
struct HighlightState {
    std::vector<Ref<Item>> extraItems;         // striped pieces of the chain, in joining order
    std::vector<Ref<Item>> crossedExtraItems;  // striped pieces outside it reached by a lit line
    bool enableHighlights = false;             // kept for the scene; the preview does not read it
};

class HighlightManager {
  public:
    static HighlightState& State();

    // A piece joined the chain.
    static void SelectItem(Item* item);
    // deleteItem left the chain; item is now its last piece.
    static void DeselectItem(Item* deleteItem, Item* item);
    // The touch was released: the chain's lists are emptied and every square is switched off.
    static void StopAndClearAll();
    // Forgets the crossed pieces and switches every square off (the argument is not used).
    static void ClearHighlight(bool boost = false);

    // Lights what the chain's striped pieces clear, through item (the chain's last piece).
    static void LightItem(Item* item);
    static void LightRow(Square* square);
    static void LightColumn(Square* square);
    static void LightCross(Square* square);
    // Lights the line a crossed striped piece clears.
    static void LightExtraItem(Item* item);
    // True, noting the piece as crossed, when the square holds a striped piece that is neither
    // in the chain nor crossed already.
    static bool CheckCrossedItem(Square* square);
};

}  // namespace mirlobo
