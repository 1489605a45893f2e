/*
 * Turns one level text into a list of errors and warnings sorted by line. The parser shared with
 * the game's loader runs first and supplies the errors, the resulting level fields and the number
 * of the line that gave each field. If the text loads, a Checker then looks at absent lines,
 * single values, the goal and the grid cells in turn. These passes only read the parse result and
 * append to one output list, so their order matters only among problems reported for the same
 * line.
 */
#include "board/level_lint.h"

#include <algorithm>

#include "board/level_data.h"

namespace mirlobo {
namespace {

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

// Holds references to the parse and the output list and copies neither, so both must outlive the
// object.
class Checker {
  public:
    Checker(const LevelParse& p, std::vector<LintProblem>& out) : d_(p.data), L_(p.lines), out_(out) {}

    void Run() {
        MissingLines();
        Values();
        Goal();
        Grid();
    }

  private:
    // Callers pass the recorded line of a field. When the text did not give that field the number
    // is 0, which files the warning under the whole text without a special case.
    void Warn(int line, std::string message) { out_.push_back({line, false, std::move(message)}); }

    // An absent line is no parse error, because the field just keeps its start value. GETSTARS,
    // BOMBS and the COLLECT lines are left to Goal, since they matter only for particular goals.
    void MissingLines() {
        if (!L_.mode) Warn(0, "no MODE line: the goal of the level played before is used");
        if (!L_.size) Warn(0, "no SIZE line: the board of the level played before is used");
        if (!L_.limit) Warn(0, "no LIMIT line: the limit of the level played before is used");
        if (!L_.colorLimit)
            Warn(0, "no COLOR LIMIT line: the colour count of the level played before is used");
        if (!L_.stars) Warn(0, "no STARS line: the star thresholds of the level played before are used");
        // TargetCages is counted from the grid by Parser::Finish, so it is already final here.
        if (d_.TargetCages > 0 && !L_.cage)
            Warn(0,
                 "the board has cages but no CAGE line: their hit points come from the level played before");
    }

    void Values() {
        if (d_.limitType != LIMIT::MOVES && d_.limitType != LIMIT::TIME)
            Warn(L_.limit, "limit kind " + std::to_string(static_cast<int>(d_.limitType)) +
                               " is neither 0 (moves) nor 1 (seconds)");
        if (d_.Limit <= 0)
            Warn(L_.limit, "a limit of " + std::to_string(d_.Limit) + " ends the level at once");
        if (d_.colorLimit < 3 || d_.colorLimit > 6)
            Warn(L_.colorLimit, std::to_string(d_.colorLimit) + " colours: levels play with 3 to 6");
        // Both steps must rise strictly: 100/100/300 is reported because the first two are equal.
        if (!(d_.star1 < d_.star2 && d_.star2 < d_.star3))
            Warn(L_.stars, "star thresholds " + std::to_string(d_.star1) + "/" + std::to_string(d_.star2) +
                               "/" + std::to_string(d_.star3) + " do not increase");
        if (d_.TargetCages > 0 && d_.cageHP < 1)
            Warn(L_.cage, "cage hit points " + std::to_string(d_.cageHP) + ": a cage needs at least 1");
    }

    void Goal() {
        // Entries the parser stored, which for COLLECT can be fewer than the numbers written. With
        // four ingredient kinds, five counts on one line give 4 entries but a collectCountNumbers
        // of 5, and the difference triggers the warning below.
        const int entries = static_cast<int>(d_.ingrTarget.size());
        switch (d_.target) {
            case Target::SCORE:
                if (!L_.getStars)
                    Warn(L_.mode,
                         "SCORE goal without GETSTARS line: the star of the level played "
                         "before is the goal");
                if (static_cast<int>(d_.starsTargetCount) < 1 || static_cast<int>(d_.starsTargetCount) > 3)
                    Warn(L_.getStars, "GETSTARS " + std::to_string(static_cast<int>(d_.starsTargetCount)) +
                                          " is not a star (1 to 3)");
                break;
            case Target::COLLECT:
            case Target::ITEMS: {
                const bool collect = d_.target == Target::COLLECT;
                if (!L_.collectCount)
                    Warn(L_.mode, std::string(collect ? "COLLECT" : "ITEMS") +
                                      " goal without COLLECT COUNT line: nothing to collect");
                if (!L_.collectItems)
                    Warn(L_.mode,
                         std::string(collect ? "COLLECT" : "ITEMS") + " goal without COLLECT ITEMS line");
                if (collect && L_.collectCountNumbers > entries)
                    Warn(L_.collectCount, "there are " + std::to_string(entries) +
                                              " ingredient kinds: the counts after them are ignored");
                for (int k = 0; k < entries; ++k) {
                    const CollectedIngredients& e = d_.ingrTarget[static_cast<size_t>(k)];
                    if (e.count <= 0)
                        Warn(L_.collectCount,
                             "goal entry " + std::to_string(k) + " asks for " + std::to_string(e.count));
                    // Only a COLLECT ITEMS line sets check, and only for the entries it covers.
                    // Counts 5/5/5 with items 0/1 leave entry 2 unmarked. The test of
                    // L_.collectItems keeps an absent line from being reported again for each
                    // entry.
                    if (collect && L_.collectItems && !e.check)
                        Warn(L_.collectItems,
                             "goal entry " + std::to_string(k) + " is given no ingredient kind");
                    if (!collect && L_.collectItems &&
                        d_.collectItems[static_cast<size_t>(k)] == CollectItems::None)
                        Warn(L_.collectItems, "goal entry " + std::to_string(k) + " is given no colour");
                }
                if (!collect)
                    for (size_t k = 0; k < d_.collectItems.size(); ++k) {
                        // Undoes the + 1 the parser adds when it stores a colour. Colour 4 is
                        // stored as 5 and read back as 4, which is out of play when colorLimit is
                        // 4.
                        const int colour = static_cast<int>(d_.collectItems[k]) - 1;
                        if (colour >= d_.colorLimit)
                            Warn(L_.collectItems, "colour " + std::to_string(colour) +
                                                      " is not in play (colours 0 to " +
                                                      std::to_string(d_.colorLimit - 1) + ")");
                    }
                break;
            }
            case Target::BLOCKS:
                if (d_.targetBlocks <= 0) Warn(L_.mode, "BLOCKS goal on a board without block tiles");
                break;
            case Target::CAGES:
                if (d_.TargetCages <= 0) Warn(L_.mode, "CAGES goal on a board without cages");
                break;
            case Target::BOMBS:
                // The chain stops at the first problem, so a missing BOMBS line is not followed by
                // warnings about its numbers.
                if (!L_.bombs)
                    Warn(L_.mode, "BOMBS goal without BOMBS line");
                else if (d_.bombsCollect <= 0)
                    Warn(L_.bombs, "BOMBS goal with no bomb to collect");
                else if (d_.bombTimer <= 0)
                    Warn(L_.bombs, "new bombs would start with " + std::to_string(d_.bombTimer) + " moves");
                break;
            default:
                Warn(L_.mode,
                     "goal " + std::to_string(static_cast<int>(d_.target)) + " is not a goal (0 to 5)");
        }
    }

    void Grid() {
        const size_t cols = static_cast<size_t>(d_.maxCols);
        // The smaller of the two sizes keeps the index inside the grid. With 0 columns there are 0
        // cells, so the divisions by cols below are not reached.
        const size_t cells = std::min(d_.levelSquaresFile.size(), cols * static_cast<size_t>(d_.maxRows));
        for (size_t i = 0; i < cells; ++i) {
            const SquareBlocks& b = d_.levelSquaresFile[i];
            const size_t row = i / cols;
            const int line = row < L_.gridRowLines.size() ? L_.gridRowLines[row] : 0;
            const std::string where = "cell " + std::to_string(i % cols) + "," + std::to_string(row);
            const int floor = static_cast<int>(b.block), obstacle = static_cast<int>(b.obstacle);
            if (b.block == SquareTypes::NONE) {
                // Finish counts cages by the obstacle digit alone, whatever the floor, so a cage
                // on a hole still raises TargetCages.
                if (b.obstacle == SquareTypes::WIREBLOCK)
                    Warn(line,
                         where + ": a hole written 03 counts as a cage for the goal, but none is built");
                continue;
            }
            // The parser accepts any digit from 0 to 9 and casts it, so values without a named
            // floor do get here. The obstacle digit is not judged further on such a floor, apart
            // from the cage count.
            if (!BuildsObstacle(b.block)) {
                Warn(line, where + ": floor digit " + std::to_string(floor) +
                               " has no meaning; a plain cell without obstacle is built");
                if (b.obstacle == SquareTypes::WIREBLOCK)
                    Warn(line, where + ": the cage counts for the goal, but none is built on floor digit " +
                                   std::to_string(floor));
                continue;
            }
            if (!KnownObstacle(b.obstacle))
                Warn(line, where + ": obstacle digit " + std::to_string(obstacle) + " has no meaning");
        }
        // A board without room for a chain of three is refused by the loader (an error above).
    }

    const LevelData& d_;
    const LevelLines& L_;
    std::vector<LintProblem>& out_;
};

}  // namespace

std::vector<LintProblem> LintLevelText(std::string_view fileName, std::string_view text) {
    const std::vector<CollectedIngredients> catalogue = DefaultIngredientCatalogue();
    const LevelParse parsed = ParseLevelText(text, LevelData{}, catalogue, fileName);
    std::vector<LintProblem> out;
    // Errors are copied first, so they precede warnings in the unsorted list.
    for (const LevelError& e : parsed.errors) out.push_back({e.line, true, e.message});
    // Warnings describe the level as it would play, so only a text that loads gets them.
    if (parsed.ok()) Checker(parsed, out).Run();
    std::stable_sort(out.begin(), out.end(),
                     [](const LintProblem& a, const LintProblem& b) { return a.line < b.line; });
    return out;
}

}  // namespace mirlobo
