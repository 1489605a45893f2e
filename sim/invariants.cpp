/*
 * Checks that cells, pieces and goal counts agree, and describes the first mismatch found, or
 * returns an empty string. The pass over the cells counts the obstacles and records the owner of
 * each piece; the pass over the pieces then looks each one up in that map, so it must come second.
 */
#include "sim/invariants.h"

#include <fmt/format.h>

#include <unordered_map>

#include "board/board_rules.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "match/square.h"

namespace mirlobo::sim {

std::string BoardInvariantError(const LevelManager& lm) {
    std::unordered_map<const Item*, const Square*> owner;
    int blocks = 0, cages = 0;
    for (const Square* s : lm.GetSquares()) {
        if (!s) continue;
        // Counted before the item checks, whose early continue would otherwise leave out the
        // layers of empty cells. A double block counts twice: one single and two doubles make 5.
        for (const auto& layer : s->block) {
            if (!layer) continue;
            if (layer->type == SquareTypes::BLOCK) blocks += 1;
            if (layer->type == SquareTypes::DOUBLEBLOCK) blocks += 2;
            if (layer->type == SquareTypes::WIREBLOCK) cages += 1;
        }
        const Item* it = s->item.get();
        if (!it) continue;
        if (it->destroying) continue;  // on its way out
        // emplace keeps the earlier entry, so on a repeat the message can name both cells.
        const auto [at, fresh] = owner.emplace(it, s);
        if (!fresh)
            return fmt::format("a piece is the item of cells {},{} and {},{}", at->second->col,
                               at->second->row, s->col, s->row);
        if (it->square.get() != s) {
            const Square* back = it->square.get();
            return back ? fmt::format("the piece of cell {},{} points at cell {},{}", s->col, s->row,
                                      back->col, back->row)
                        : fmt::format("the piece of cell {},{} points at no cell", s->col, s->row);
        }
        if (s->type == SquareTypes::NONE)
            return fmt::format("a piece stands in the hole {},{}", s->col, s->row);
        if (!CanGoInto(s->type))
            return fmt::format("a piece stands under the solid obstacle of cell {},{} ({})", s->col, s->row,
                               Name(s->type));
    }
    for (const Item* it : lm.GetItems()) {
        // A falling piece may be without a cell for the moment. One that is some cell's item was
        // still checked above.
        if (!it || it->destroying || it->falling) continue;
        if (owner.find(it) == owner.end()) {
            const Square* sq = it->square.get();
            return sq ? fmt::format("a piece on cell {},{} is not that cell's item", sq->col, sq->row)
                      : std::string("a piece on the board belongs to no cell");
        }
    }
    if (lm.TargetBlocks() != blocks)
        return fmt::format("the goal counts {} floor blocks, the board has {}", lm.TargetBlocks(), blocks);
    if (lm.TargetCages != cages)
        return fmt::format("the goal counts {} cages, the board has {}", lm.TargetCages, cages);
    return {};
}

}  // namespace mirlobo::sim
