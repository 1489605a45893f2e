#include "board/level_lint.h"

#include <algorithm>

#include "board/level_data.h"
#include "platform/io/language_table.h"

namespace mirlobo {
namespace {

constexpr int kMaxIngredientRows = 8;

// Floors on which an obstacle digit takes effect. CanHoldPiece in the loader names the same three,
// so a change here has to be made there too, or the warnings and the chain check would disagree
// about a cell.
bool BuildsObstacle(SquareTypes floor) {
    return floor == SquareTypes::EMPTY || floor == SquareTypes::BLOCK || floor == SquareTypes::DOUBLEBLOCK;
}

// WIREBLOCK is left out because a caged cell still has its piece. CanHoldPiece lists the same four
// obstacles and has to stay in step.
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
    // Each message is given as its key in the language table and its English text with
    // "{0}", "{1}" ... for the values; the English one is what mirlobo-lint prints.
    void Add(int line, bool unplayable, std::optional<LintCell> cell, std::string_view key,
             std::string_view english, std::vector<std::string> args) {
        std::string message = FillPlaceholders(english, args);
        if (cell)
            message = "cell " + std::to_string(cell->col) + "," + std::to_string(cell->row) + ": " + message;
        out_.push_back(
            {line, false, unplayable, cell, std::move(message), std::string(key), std::move(args)});
    }
    void Warn(int line, std::string_view key, std::string_view english, std::vector<std::string> args = {}) {
        Add(line, false, std::nullopt, key, english, std::move(args));
    }
    void Unplayable(int line, std::string_view key, std::string_view english,
                    std::vector<std::string> args = {}) {
        Add(line, true, std::nullopt, key, english, std::move(args));
    }
    void AtCell(size_t i, bool unplayable, std::string_view key, std::string_view english,
                std::vector<std::string> args = {}) {
        const int col = static_cast<int>(i % static_cast<size_t>(cols_));
        const int row = static_cast<int>(i / static_cast<size_t>(cols_));
        Add(RowLine(row), unplayable, LintCell{col, row}, key, english, std::move(args));
    }
    static std::string N(int v) { return std::to_string(v); }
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
        if (!L_.mode)
            Warn(0, TextKey("LintNoMode"), "no MODE line: the goal of the level played before is used");
        if (!L_.size)
            Warn(0, TextKey("LintNoSize"), "no SIZE line: the board of the level played before is used");
        if (!L_.limit)
            Warn(0, TextKey("LintNoLimit"), "no LIMIT line: the limit of the level played before is used");
        if (!L_.colorLimit)
            Warn(0, TextKey("LintNoColours"),
                 "no COLOR LIMIT line: the colour count of the level played before is used");
        if (!L_.stars)
            Warn(0, TextKey("LintNoStars"),
                 "no STARS line: the star thresholds of the level played before are used");
        if (d_.TargetCages > 0 && !L_.cage)
            Warn(0, TextKey("LintNoCage"),
                 "the board has cages but no CAGE line: their hit points come from the level played before");
    }

    void Values() {
        if (d_.limitType != LIMIT::MOVES && d_.limitType != LIMIT::TIME)
            Unplayable(L_.limit, TextKey("LintLimitKind"),
                       "limit kind {0} is neither 0 (moves) nor 1 (seconds)",
                       {N(static_cast<int>(d_.limitType))});
        if (d_.Limit <= 0)
            Unplayable(L_.limit, TextKey("LintLimitZero"), "a limit of {0} ends the level at once",
                       {N(d_.Limit)});
        if (d_.colorLimit < 3 || d_.colorLimit > 6)
            Warn(L_.colorLimit, TextKey("LintColours"), "{0} colours: levels play with 3 to 6",
                 {N(d_.colorLimit)});
        if (!(d_.star1 < d_.star2 && d_.star2 < d_.star3))
            Unplayable(L_.stars, TextKey("LintStarOrder"), "star thresholds {0}/{1}/{2} do not increase",
                       {N(d_.star1), N(d_.star2), N(d_.star3)});
        if (d_.TargetCages > 0 && d_.cageHP < 1)
            Warn(L_.cage, TextKey("LintCageHits"), "cage hit points {0}: a cage needs at least 1",
                 {N(d_.cageHP)});
    }

    void Goal() {
        const int entries = static_cast<int>(d_.ingrTarget.size());
        switch (d_.target) {
            case Target::SCORE:
                if (!L_.getStars)
                    Warn(L_.mode, TextKey("LintNoGetStars"),
                         "SCORE goal without GETSTARS line: the star of the level played before is the goal");
                if (static_cast<int>(d_.starsTargetCount) < 1 || static_cast<int>(d_.starsTargetCount) > 3)
                    Unplayable(L_.getStars, TextKey("LintGetStars"), "GETSTARS {0} is not a star (1 to 3)",
                               {N(static_cast<int>(d_.starsTargetCount))});
                break;
            case Target::COLLECT:
            case Target::ITEMS: {
                const bool collect = d_.target == Target::COLLECT;
                const std::string goal = collect ? "COLLECT" : "ITEMS";
                if (!L_.collectCount)
                    Unplayable(L_.mode, TextKey("LintNoCollectCount"),
                               "{0} goal without COLLECT COUNT line: nothing to collect", {goal});
                if (!L_.collectItems)
                    Warn(L_.mode, TextKey("LintNoCollectItems"), "{0} goal without COLLECT ITEMS line",
                         {goal});
                if (collect && L_.collectCountNumbers > entries)
                    Warn(L_.collectCount, TextKey("LintExtraCounts"),
                         "there are {0} ingredient kinds: the counts after them are ignored", {N(entries)});
                int asked = 0;
                for (int k = 0; k < entries; ++k) {
                    const CollectedIngredients& e = d_.ingrTarget[static_cast<size_t>(k)];
                    asked += std::max(e.count, 0);
                    if (e.count <= 0)
                        Warn(L_.collectCount, TextKey("LintEntryCount"), "goal entry {0} asks for {1}",
                             {N(k), N(e.count)});
                    if (collect && L_.collectItems && !e.check)
                        Warn(L_.collectItems, TextKey("LintEntryNoKind"),
                             "goal entry {0} is given no ingredient kind", {N(k)});
                    if (!collect && L_.collectItems &&
                        d_.collectItems[static_cast<size_t>(k)] == CollectItems::None)
                        Warn(L_.collectItems, TextKey("LintEntryNoColour"),
                             "goal entry {0} is given no colour", {N(k)});
                }
                if (L_.collectCount && asked == 0)
                    Unplayable(L_.collectCount, TextKey("LintEntriesEmpty"),
                               "every goal entry asks for nothing: the goal is met before the first move");
                if (!collect)
                    for (size_t k = 0; k < d_.collectItems.size(); ++k) {
                        const int colour = static_cast<int>(d_.collectItems[k]) - 1;
                        if (colour < d_.colorLimit) continue;
                        // An entry that asks for pieces of a colour that never appears cannot be met.
                        const bool asks = k < d_.ingrTarget.size() && d_.ingrTarget[k].count > 0;
                        if (asks)
                            Unplayable(
                                L_.collectItems, TextKey("LintColourNeverCollected"),
                                "colour {0} is not in play (colours 0 to {1}): goal entry {2} can never "
                                "be collected",
                                {N(colour), N(d_.colorLimit - 1), N(static_cast<int>(k))});
                        else
                            Warn(L_.collectItems, TextKey("LintColourNotInPlay"),
                                 "colour {0} is not in play (colours 0 to {1})",
                                 {N(colour), N(d_.colorLimit - 1)});
                    }
                if (collect && asked > 0) IngredientPaths();
                // The board of an ingredient level is lifted (room for the ingredients below it):
                // a ninth row would sit under the level's top panel.
                if (collect && rows_ > kMaxIngredientRows)
                    Warn(L_.size, TextKey("LintIngredientRows"),
                         "an ingredient goal on a board of {0} rows: such a board sits higher, and its top "
                         "row is "
                         "under the level's top panel (at most {1} rows)",
                         {N(rows_), N(kMaxIngredientRows)});
                break;
            }
            case Target::BLOCKS:
                if (d_.targetBlocks <= 0)
                    Unplayable(
                        L_.mode, TextKey("LintNoBlocks"),
                        "BLOCKS goal on a board without block tiles: the goal is met before the first move");
                for (size_t i = 0; i < cells_; ++i) {
                    const SquareBlocks& b = d_.levelSquaresFile[i];
                    if ((b.block == SquareTypes::BLOCK || b.block == SquareTypes::DOUBLEBLOCK) &&
                        b.obstacle == SquareTypes::UNDESTROYABLE)
                        AtCell(
                            i, true, TextKey("LintBlockUnderPermanent"),
                            "the block tile under a permanent obstacle can never be cleared: the BLOCKS goal "
                            "cannot be met");
                }
                break;
            case Target::CAGES:
                if (d_.TargetCages <= 0)
                    Unplayable(L_.mode, TextKey("LintNoCages"),
                               "CAGES goal on a board without cages: the goal is met before the first move");
                break;
            case Target::BOMBS:
                if (!L_.bombs)
                    Unplayable(L_.mode, TextKey("LintNoBombsLine"), "BOMBS goal without BOMBS line");
                else if (d_.bombsCollect <= 0)
                    Unplayable(L_.bombs, TextKey("LintNoBombs"),
                               "BOMBS goal with no bomb to collect: the goal is met before the first move");
                else if (d_.bombTimer <= 0)
                    Unplayable(L_.bombs, TextKey("LintBombTimer"),
                               "new bombs would start with {0} moves: the first move blows them up",
                               {N(d_.bombTimer)});
                else
                    BombRoom();
                break;
            default:
                Unplayable(L_.mode, TextKey("LintGoal"), "goal {0} is not a goal (0 to 5)",
                           {N(static_cast<int>(d_.target))});
        }
    }

    // The bombs of a level are placed all at once, on plain pieces outside cages; more are
    // placed only after a reshuffle. A board with fewer such pieces never holds them all.
    void BombRoom() {
        int room = 0;
        for (size_t i = 0; i < cells_; ++i)
            if (BuiltOn(d_.levelSquaresFile[i]) == Built::Open) ++room;
        if (d_.bombsCollect > room)
            Unplayable(
                L_.bombs, TextKey("LintBombRoom"),
                "BOMBS goal of {0} bombs, but only {1} cells start with a piece outside a cage: the bombs "
                "are placed all at once, on such pieces",
                {N(d_.bombsCollect), N(room)});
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
            Unplayable(line, TextKey("LintNoSpawn"),
                       "no cell outside the bottom row can hold a piece: no ingredient can ever appear");
            return;
        }
        const bool any = std::any_of(spawns.begin(), spawns.end(), [&](size_t i) { return reaches[i] != 0; });
        if (!any) {
            Unplayable(
                line, TextKey("LintNoIngredientWay"),
                "no ingredient can ever reach the lowest cell of a column: holes and permanent obstacles "
                "stand in the way");
            return;
        }
        std::sort(spawns.begin(), spawns.end());
        for (size_t i : spawns)
            if (!reaches[i])
                AtCell(i, false, TextKey("LintIngredientTrapped"),
                       "an ingredient that appears here can never reach the lowest cell of a column: it "
                       "stays on "
                       "the board for good");
    }

    void Grid() {
        const bool cageGoal = d_.target == Target::CAGES;
        // The cage messages say so when the goal is the cages' (another key, so that the
        // whole sentence is translated).
        for (size_t i = 0; i < cells_; ++i) {
            const SquareBlocks& b = d_.levelSquaresFile[i];
            const int floor = static_cast<int>(b.block), obstacle = static_cast<int>(b.obstacle);
            if (b.block == SquareTypes::NONE) {
                if (b.obstacle == SquareTypes::WIREBLOCK)
                    AtCell(i, cageGoal, cageGoal ? TextKey("LintHoleCageGoal") : TextKey("LintHoleCage"),
                           cageGoal
                               ? "a hole written 03 counts as a cage for the goal, but none is built: the "
                                 "CAGES goal cannot be met"
                               : "a hole written 03 counts as a cage for the goal, but none is built");
                continue;
            }
            if (!BuildsObstacle(b.block)) {
                AtCell(i, false, TextKey("LintFloorDigit"),
                       "floor digit {0} has no meaning; a plain cell without obstacle is built", {N(floor)});
                if (b.obstacle == SquareTypes::WIREBLOCK)
                    AtCell(i, cageGoal, cageGoal ? TextKey("LintFloorCageGoal") : TextKey("LintFloorCage"),
                           cageGoal
                               ? "the cage counts for the goal, but none is built on floor digit {0}: the "
                                 "CAGES goal cannot be met"
                               : "the cage counts for the goal, but none is built on floor digit {0}",
                           {N(floor)});
                continue;
            }
            if (!KnownObstacle(b.obstacle))
                AtCell(i, false, TextKey("LintObstacleDigit"), "obstacle digit {0} has no meaning",
                       {N(obstacle)});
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
    for (const LevelError& e : parsed.errors)
        out.push_back({e.line, true, false, std::nullopt, e.message, e.key, e.args});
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
