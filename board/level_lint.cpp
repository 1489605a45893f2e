#include "board/level_lint.h"

#include <algorithm>

#include "board/level_data.h"

namespace mirlobo {
namespace {

constexpr int kMaxIngredientRows = 8;

bool BuildsObstacle(SquareTypes floor) {
    return floor == SquareTypes::EMPTY || floor == SquareTypes::BLOCK || floor == SquareTypes::DOUBLEBLOCK;
}

bool TakesPiecePlace(SquareTypes obstacle) {
    return obstacle == SquareTypes::SOLIDBLOCK || obstacle == SquareTypes::DOUBLESOLIDBLOCK ||
           obstacle == SquareTypes::UNDESTROYABLE || obstacle == SquareTypes::THRIVING;
}

bool KnownObstacle(SquareTypes o) {
    return o == SquareTypes::NONE || o == SquareTypes::WIREBLOCK || TakesPiecePlace(o);
}

// What the board builds on a cell, as far as what can ever move through it goes.
enum class Built { Hole, Open, Cage, Breakable, Permanent };

Built BuiltOn(const SquareBlocks& b) {
    if (b.block == SquareTypes::NONE) return Built::Hole;
    if (!BuildsObstacle(b.block)) return Built::Open;  // a floor digit without meaning builds a plain cell
    switch (b.obstacle) {
        case SquareTypes::WIREBLOCK:
            return Built::Cage;
        case SquareTypes::SOLIDBLOCK:
        case SquareTypes::DOUBLESOLIDBLOCK:
        case SquareTypes::THRIVING:
            return Built::Breakable;
        case SquareTypes::UNDESTROYABLE:
            return Built::Permanent;
        default:
            return Built::Open;
    }
}

class Checker {
  public:
    Checker(const LevelParse& p, std::vector<LintProblem>& out)
        : d_(p.data),
          L_(p.lines),
          out_(out),
          cols_(d_.maxCols),
          rows_(d_.maxRows),
          cells_(std::min(d_.levelSquaresFile.size(),
                          static_cast<size_t>(cols_) * static_cast<size_t>(rows_))) {}

    void Run() {
        MissingLines();
        Values();
        Goal();
        Grid();
    }

  private:
    void Warn(int line, std::string message) {
        out_.push_back({line, false, false, std::nullopt, std::move(message)});
    }
    void Unplayable(int line, std::string message) {
        out_.push_back({line, false, true, std::nullopt, std::move(message)});
    }
    void AtCell(size_t i, bool unplayable, std::string message) {
        const int col = static_cast<int>(i % static_cast<size_t>(cols_));
        const int row = static_cast<int>(i / static_cast<size_t>(cols_));
        out_.push_back(
            {RowLine(row), false, unplayable, LintCell{col, row},
             "cell " + std::to_string(col) + "," + std::to_string(row) + ": " + std::move(message)});
    }
    int RowLine(int row) const {
        return static_cast<size_t>(row) < L_.gridRowLines.size() ? L_.gridRowLines[static_cast<size_t>(row)]
                                                                 : 0;
    }
    const SquareBlocks& At(int col, int row) const {
        return d_.levelSquaresFile[static_cast<size_t>(row) * static_cast<size_t>(cols_) +
                                   static_cast<size_t>(col)];
    }
    bool Inside(int col, int row) const {
        return col >= 0 && row >= 0 && col < cols_ && row < rows_ &&
               static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col) < cells_;
    }

    void MissingLines() {
        if (!L_.mode) Warn(0, "no MODE line: the goal of the level played before is used");
        if (!L_.size) Warn(0, "no SIZE line: the board of the level played before is used");
        if (!L_.limit) Warn(0, "no LIMIT line: the limit of the level played before is used");
        if (!L_.colorLimit)
            Warn(0, "no COLOR LIMIT line: the colour count of the level played before is used");
        if (!L_.stars) Warn(0, "no STARS line: the star thresholds of the level played before are used");
        if (d_.TargetCages > 0 && !L_.cage)
            Warn(0,
                 "the board has cages but no CAGE line: their hit points come from the level played before");
    }

    void Values() {
        if (d_.limitType != LIMIT::MOVES && d_.limitType != LIMIT::TIME)
            Unplayable(L_.limit, "limit kind " + std::to_string(static_cast<int>(d_.limitType)) +
                                     " is neither 0 (moves) nor 1 (seconds)");
        if (d_.Limit <= 0)
            Unplayable(L_.limit, "a limit of " + std::to_string(d_.Limit) + " ends the level at once");
        if (d_.colorLimit < 3 || d_.colorLimit > 6)
            Warn(L_.colorLimit, std::to_string(d_.colorLimit) + " colours: levels play with 3 to 6");
        if (!(d_.star1 < d_.star2 && d_.star2 < d_.star3))
            Unplayable(L_.stars, "star thresholds " + std::to_string(d_.star1) + "/" +
                                     std::to_string(d_.star2) + "/" + std::to_string(d_.star3) +
                                     " do not increase");
        if (d_.TargetCages > 0 && d_.cageHP < 1)
            Warn(L_.cage, "cage hit points " + std::to_string(d_.cageHP) + ": a cage needs at least 1");
    }

    void Goal() {
        const int entries = static_cast<int>(d_.ingrTarget.size());
        switch (d_.target) {
            case Target::SCORE:
                if (!L_.getStars)
                    Warn(L_.mode,
                         "SCORE goal without GETSTARS line: the star of the level played "
                         "before is the goal");
                if (static_cast<int>(d_.starsTargetCount) < 1 || static_cast<int>(d_.starsTargetCount) > 3)
                    Unplayable(L_.getStars, "GETSTARS " +
                                                std::to_string(static_cast<int>(d_.starsTargetCount)) +
                                                " is not a star (1 to 3)");
                break;
            case Target::COLLECT:
            case Target::ITEMS: {
                const bool collect = d_.target == Target::COLLECT;
                if (!L_.collectCount)
                    Unplayable(L_.mode, std::string(collect ? "COLLECT" : "ITEMS") +
                                            " goal without COLLECT COUNT line: nothing to collect");
                if (!L_.collectItems)
                    Warn(L_.mode,
                         std::string(collect ? "COLLECT" : "ITEMS") + " goal without COLLECT ITEMS line");
                if (collect && L_.collectCountNumbers > entries)
                    Warn(L_.collectCount, "there are " + std::to_string(entries) +
                                              " ingredient kinds: the counts after them are ignored");
                int asked = 0;
                for (int k = 0; k < entries; ++k) {
                    const CollectedIngredients& e = d_.ingrTarget[static_cast<size_t>(k)];
                    asked += std::max(e.count, 0);
                    if (e.count <= 0)
                        Warn(L_.collectCount,
                             "goal entry " + std::to_string(k) + " asks for " + std::to_string(e.count));
                    if (collect && L_.collectItems && !e.check)
                        Warn(L_.collectItems,
                             "goal entry " + std::to_string(k) + " is given no ingredient kind");
                    if (!collect && L_.collectItems &&
                        d_.collectItems[static_cast<size_t>(k)] == CollectItems::None)
                        Warn(L_.collectItems, "goal entry " + std::to_string(k) + " is given no colour");
                }
                if (L_.collectCount && asked == 0)
                    Unplayable(L_.collectCount,
                               "every goal entry asks for nothing: the goal is met before the "
                               "first move");
                if (!collect)
                    for (size_t k = 0; k < d_.collectItems.size(); ++k) {
                        const int colour = static_cast<int>(d_.collectItems[k]) - 1;
                        if (colour < d_.colorLimit) continue;
                        // An entry that asks for pieces of a colour that never appears cannot be met.
                        const bool asks = k < d_.ingrTarget.size() && d_.ingrTarget[k].count > 0;
                        const std::string message = "colour " + std::to_string(colour) +
                                                    " is not in play (colours 0 to " +
                                                    std::to_string(d_.colorLimit - 1) + ")";
                        if (asks)
                            Unplayable(L_.collectItems, message + ": goal entry " + std::to_string(k) +
                                                            " can never be collected");
                        else
                            Warn(L_.collectItems, message);
                    }
                if (collect && asked > 0) IngredientPaths();
                // The board of an ingredient level is lifted (room for the ingredients below it):
                // a ninth row would sit under the level's top panel.
                if (collect && rows_ > kMaxIngredientRows)
                    Warn(L_.size, "an ingredient goal on a board of " + std::to_string(rows_) +
                                      " rows: such a board sits higher, and its top row is under the "
                                      "level's top panel (at most " +
                                      std::to_string(kMaxIngredientRows) + " rows)");
                break;
            }
            case Target::BLOCKS:
                if (d_.targetBlocks <= 0)
                    Unplayable(L_.mode,
                               "BLOCKS goal on a board without block tiles: the goal is met before the "
                               "first move");
                for (size_t i = 0; i < cells_; ++i) {
                    const SquareBlocks& b = d_.levelSquaresFile[i];
                    if ((b.block == SquareTypes::BLOCK || b.block == SquareTypes::DOUBLEBLOCK) &&
                        b.obstacle == SquareTypes::UNDESTROYABLE)
                        AtCell(
                            i, true,
                            "the block tile under a permanent obstacle can never be cleared: the BLOCKS goal "
                            "cannot be met");
                }
                break;
            case Target::CAGES:
                if (d_.TargetCages <= 0)
                    Unplayable(L_.mode,
                               "CAGES goal on a board without cages: the goal is met before the first "
                               "move");
                break;
            case Target::BOMBS:
                if (!L_.bombs)
                    Unplayable(L_.mode, "BOMBS goal without BOMBS line");
                else if (d_.bombsCollect <= 0)
                    Unplayable(L_.bombs,
                               "BOMBS goal with no bomb to collect: the goal is met before the first "
                               "move");
                else if (d_.bombTimer <= 0)
                    Unplayable(L_.bombs, "new bombs would start with " + std::to_string(d_.bombTimer) +
                                             " moves: the first move blows them up");
                else
                    BombRoom();
                break;
            default:
                Unplayable(L_.mode,
                           "goal " + std::to_string(static_cast<int>(d_.target)) + " is not a goal (0 to 5)");
        }
    }

    // The bombs of a level are placed all at once, on plain pieces outside cages; more are
    // placed only after a reshuffle. A board with fewer such pieces never holds them all.
    void BombRoom() {
        int room = 0;
        for (size_t i = 0; i < cells_; ++i)
            if (BuiltOn(d_.levelSquaresFile[i]) == Built::Open) ++room;
        if (d_.bombsCollect > room)
            Unplayable(L_.bombs,
                       "BOMBS goal of " + std::to_string(d_.bombsCollect) + " bombs, but only " +
                           std::to_string(room) +
                           " cells start with a piece outside a cage: the bombs are placed all at once, "
                           "on such pieces");
    }

    // Ingredients leave the board at the lowest cell of a column and move only downwards:
    // straight down (over holes) or one cell diagonally. Cages, solid and spreading obstacles
    // can all be broken, so only holes and permanent obstacles stand in the way for good.
    // An ingredient appears as a new piece outside the bottom row: at the first fill on any
    // cell that holds a piece, later on cells with nothing permanent above them.
    void IngredientPaths() {
        auto blocked = [&](int c, int r) {
            const Built k = BuiltOn(At(c, r));
            return k == Built::Hole || k == Built::Permanent;
        };
        std::vector<char> exits(cells_, 0), reaches(cells_, 0);
        for (int c = 0; c < cols_; ++c)
            for (int r = rows_ - 1; r >= 0; --r) {
                if (!Inside(c, r) || BuiltOn(At(c, r)) == Built::Hole) continue;
                if (BuiltOn(At(c, r)) != Built::Permanent) exits[static_cast<size_t>(r * cols_ + c)] = 1;
                break;
            }
        for (int r = rows_ - 1; r >= 0; --r)
            for (int c = 0; c < cols_; ++c) {
                if (!Inside(c, r) || blocked(c, r)) continue;
                const size_t i = static_cast<size_t>(r * cols_ + c);
                bool ok = exits[i] != 0;
                int below = r + 1;
                while (below < rows_ && Inside(c, below) && BuiltOn(At(c, below)) == Built::Hole) ++below;
                if (!ok && below < rows_ && Inside(c, below) && !blocked(c, below))
                    ok = reaches[static_cast<size_t>(below * cols_ + c)] != 0;
                for (int dc : {1, -1}) {
                    const int nc = c + dc, nr = r + 1;
                    if (!ok && Inside(nc, nr) && !blocked(nc, nr))
                        ok = reaches[static_cast<size_t>(nr * cols_ + nc)];
                }
                reaches[i] = ok ? 1 : 0;
            }
        std::vector<size_t> spawns;
        for (int c = 0; c < cols_; ++c) {
            bool permanentAbove = false;
            for (int r = 0; r < rows_ - 1 && Inside(c, r); ++r) {
                const Built k = BuiltOn(At(c, r));
                if (k == Built::Permanent) permanentAbove = true;
                if (k == Built::Hole || k == Built::Permanent) continue;
                const bool firstFill = k == Built::Open || k == Built::Cage;
                if (firstFill || !permanentAbove) spawns.push_back(static_cast<size_t>(r * cols_ + c));
            }
        }
        const int line = L_.collectCount ? L_.collectCount : L_.mode;
        if (spawns.empty()) {
            Unplayable(line,
                       "no cell outside the bottom row can hold a piece: no ingredient can ever appear");
            return;
        }
        const bool any = std::any_of(spawns.begin(), spawns.end(), [&](size_t i) { return reaches[i] != 0; });
        if (!any) {
            Unplayable(
                line,
                "no ingredient can ever reach the lowest cell of a column: holes and permanent obstacles "
                "stand in the way");
            return;
        }
        std::sort(spawns.begin(), spawns.end());
        for (size_t i : spawns)
            if (!reaches[i])
                AtCell(i, false,
                       "an ingredient that appears here can never reach the lowest cell of a column: it "
                       "stays on "
                       "the board for good");
    }

    void Grid() {
        const bool cageGoal = d_.target == Target::CAGES;
        const std::string never = cageGoal ? ": the CAGES goal cannot be met" : "";
        for (size_t i = 0; i < cells_; ++i) {
            const SquareBlocks& b = d_.levelSquaresFile[i];
            const int floor = static_cast<int>(b.block), obstacle = static_cast<int>(b.obstacle);
            if (b.block == SquareTypes::NONE) {
                if (b.obstacle == SquareTypes::WIREBLOCK)
                    AtCell(i, cageGoal,
                           "a hole written 03 counts as a cage for the goal, but none is built" + never);
                continue;
            }
            if (!BuildsObstacle(b.block)) {
                AtCell(i, false,
                       "floor digit " + std::to_string(floor) +
                           " has no meaning; a plain cell without obstacle is built");
                if (b.obstacle == SquareTypes::WIREBLOCK)
                    AtCell(i, cageGoal,
                           "the cage counts for the goal, but none is built on floor digit " +
                               std::to_string(floor) + never);
                continue;
            }
            if (!KnownObstacle(b.obstacle))
                AtCell(i, false, "obstacle digit " + std::to_string(obstacle) + " has no meaning");
        }
        // A board without room for a chain of three is refused by the loader (an error above).
    }

    const LevelData& d_;
    const LevelLines& L_;
    std::vector<LintProblem>& out_;
    const int cols_, rows_;
    const size_t cells_;
};

}  // namespace

std::vector<LintProblem> LintLevelText(std::string_view fileName, std::string_view text) {
    const std::vector<CollectedIngredients> catalogue = DefaultIngredientCatalogue();
    const LevelParse parsed = ParseLevelText(text, LevelData{}, catalogue, fileName);
    std::vector<LintProblem> out;
    for (const LevelError& e : parsed.errors) out.push_back({e.line, true, false, std::nullopt, e.message});
    // Warnings describe the level as it would play, so only a text read whole gets them (a
    // board refused for want of room for a chain is read whole: its cells are still checked).
    if (parsed.readWhole) Checker(parsed, out).Run();
    std::stable_sort(out.begin(), out.end(),
                     [](const LintProblem& a, const LintProblem& b) { return a.line < b.line; });
    return out;
}

std::string FormatLintProblem(std::string_view fileName, const LintProblem& p) {
    std::string s(fileName);
    if (p.line > 0) s += ":" + std::to_string(p.line);
    s += p.isError ? ": error: " : ": warning: ";
    s += p.message;
    return s;
}

bool LevelPlayable(const std::vector<LintProblem>& problems) {
    return std::none_of(problems.begin(), problems.end(),
                        [](const LintProblem& p) { return p.isError || p.unplayable; });
}

}  // namespace mirlobo
