// Level texts: the parser shared with the level checker and LevelManager's loader, and the
// game's ingredient kinds that level texts refer to.
//
// A text is read into a candidate copy of the level fields; the game's fields change only
// when the whole text respects the format's limits, so a broken level is never half-read.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/level_data.h"
#include "platform/core/log.h"
#include "platform/io/language_table.h"

namespace mirlobo {

std::string LevelError::ToString() const {
    if (line > 0) return resource + ": line " + std::to_string(line) + ": " + message;
    return resource + ": " + message;
}

namespace {

// '\n' is missing because ParseLevelText has already cut the text there. '\r' is included so that
// values on lines ending in "\r\n" still parse.
constexpr std::string_view kBlank = " \t\r";

// The result is a view into the caller's characters, so it is valid only as long as they are. Text
// made of blanks alone gives an empty view.
std::string_view Trim(std::string_view s) {
    const size_t b = s.find_first_not_of(kBlank);
    if (b == std::string_view::npos) return {};
    const size_t e = s.find_last_not_of(kBlank);
    return s.substr(b, e - b + 1);
}

// A token as it can be shown in a message: control characters written as escapes.
std::string Shown(std::string_view s) {
    // The test for control characters goes through unsigned char because plain char may be signed.
    // The bytes of UTF-8 letters would then be negative, fall below 0x20 and be escaped too. A
    // byte of value 1 is shown as \x01.
    std::string out;
    for (char c : s) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (static_cast<unsigned char>(c) < 0x20)
            out += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
        else
            out += c;
    }
    return out;
}

// substr clamps its length, so a text shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The line with every occurrence of keyword removed.
std::string RemoveAll(std::string_view line, std::string_view keyword) {
    // The keyword must not be empty: find would then match at pos without advancing, and the loop
    // would not end.
    std::string out;
    size_t pos = 0;
    while (true) {
        const size_t at = line.find(keyword, pos);
        if (at == std::string_view::npos) break;
        out.append(line.substr(pos, at - pos));
        pos = at + keyword.size();
    }
    out.append(line.substr(pos));
    return out;
}

// A decimal integer with an optional sign and surrounding white space.
std::optional<int> ParseInt(std::string_view s) {
    // Blanks are trimmed before the sign is read, but not after it, so " -5 " gives -5 while "- 5"
    // is refused. A sign with no digits is refused as well.
    s = Trim(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        // Checking after each digit keeps v far below the int64_t limit however long the token is.
        // The bound is one above the int maximum so that the digits of -2147483648 get through;
        // the range check after the sign is applied then refuses a positive 2147483648.
        if (v > int64_t{std::numeric_limits<int>::max()} + 1) return std::nullopt;
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
}

// Holds the state of one pass over a level text. Line is called for each non-empty line in
// ascending order, then Finish once. Errors are collected in the LevelParse rather than stopping
// the pass, so one run reports problems from several lines. The order of lines matters: grid rows
// need an accepted SIZE before them, and the COLLECT lines need an accepted MODE.
class Parser {
  public:
    // The parser keeps references to out and catalogue and a view of resource, so all three must
    // outlive it. d_ refers to the data inside out, so writes through d_ land in the result.
    Parser(LevelParse& out, const std::vector<CollectedIngredients>& catalogue, std::string_view resource)
        : p_(out), d_(out.data), catalogue_(catalogue), resource_(resource) {}

    // Chooses the reader by the start of the line, and what matches no keyword is taken as a grid
    // row. Matching is exact from the first column, so an indented or misspelt keyword ends up in
    // GridRow and is reported there as a bad token. A field and its line number are set together,
    // after all values of the line have passed.
    void Line(int lineNo, std::string_view line) {
        line_ = lineNo;
        if (StartsWith(line, "MODE")) {
            // modeRead_ is set only for a goal in range, so after a refused MODE line the COLLECT
            // lines report a missing MODE too.
            if (auto v = One(line, "MODE", "MODE"); v && Within(*v, kModeBound, "MODE: goal")) {
                d_.target = static_cast<Target>(*v);
                p_.lines.mode = lineNo;
                modeRead_ = true;
            }
        } else if (StartsWith(line, "SIZE ")) {
            Size(line);
        } else if (StartsWith(line, "LIMIT")) {
            // The checks run from left to right and stop at the first failure, so a line with two
            // values out of range gives one error and changes neither field.
            if (auto v = Several(line, "LIMIT", "LIMIT", 2, "two numbers (kind/amount)");
                v && Within((*v)[0], kLimitKindBound, "LIMIT: kind") &&
                Within((*v)[1], kLimitBound, "LIMIT: amount")) {
                d_.limitType = static_cast<LIMIT>((*v)[0]);
                d_.Limit = (*v)[1];
                p_.lines.limit = lineNo;
            }
        } else if (StartsWith(line, "COLOR LIMIT ")) {
            // This keyword cannot be caught by the LIMIT branch above, since that one looks at the
            // start of the line and this line starts with COLOR.
            if (auto v = One(line, "COLOR LIMIT", "COLOR LIMIT");
                v && Within(*v, kColourCountBound, "COLOR LIMIT: colour count")) {
                d_.colorLimit = *v;
                p_.lines.colorLimit = lineNo;
            }
        } else if (StartsWith(line, "STARS")) {
            if (auto v = Several(line, "STARS", "STARS", 3, "three numbers (star1/star2/star3)");
                v && Within((*v)[0], kStarScoreBound, "STARS: score") &&
                Within((*v)[1], kStarScoreBound, "STARS: score") &&
                Within((*v)[2], kStarScoreBound, "STARS: score")) {
                d_.star1 = (*v)[0];
                d_.star2 = (*v)[1];
                d_.star3 = (*v)[2];
                p_.lines.stars = lineNo;
            }
        } else if (StartsWith(line, "COLLECT COUNT ")) {
            CollectCount(line);
        } else if (StartsWith(line, "COLLECT ITEMS ")) {
            CollectItemsLine(line);
        } else if (StartsWith(line, "CAGE ")) {
            if (auto v = One(line, "CAGE ", "CAGE"); v && Within(*v, kCageHpBound, "CAGE: hit points")) {
                d_.cageHP = *v;
                p_.lines.cage = lineNo;
            }
        } else if (StartsWith(line, "BOMBS ")) {
            if (auto v = Several(line, "BOMBS ", "BOMBS", 2, "two numbers (bombs/moves)");
                v && Within((*v)[0], kBombsBound, "BOMBS: bomb count") &&
                Within((*v)[1], kBombTimerBound, "BOMBS: bomb timer")) {
                d_.bombsCollect = (*v)[0];
                d_.bombTimer = (*v)[1];
                p_.lines.bombs = lineNo;
            }
        } else if (StartsWith(line, "GETSTARS ")) {
            if (auto v = One(line, "GETSTARS ", "GETSTARS");
                v && Within(*v, kStarGoalBound, "GETSTARS: star")) {
                d_.starsTargetCount = static_cast<CollectStars>(*v);
                p_.lines.getStars = lineNo;
            }
        } else {
            GridRow(line);
        }
    }

    // Must run after the last line, because it counts over the finished grid. The totals start
    // from zero since the copied starting level may bring its own. A DOUBLEBLOCK counts twice:
    // three BLOCK and two DOUBLEBLOCK cells give a targetBlocks of 7.
    void Finish() {
        d_.targetBlocks = 0;
        d_.TargetCages = 0;
        for (const SquareBlocks& b : d_.levelSquaresFile) {
            if (b.block == SquareTypes::BLOCK) d_.targetBlocks += 1;
            if (b.block == SquareTypes::DOUBLEBLOCK) d_.targetBlocks += 2;
            if (b.obstacle == SquareTypes::WIREBLOCK) d_.TargetCages += 1;
        }
        // readWhole is settled before ChainRoom runs, so a board without room for a chain adds an
        // error while readWhole stays true. Callers can tell that case from a text that broke a
        // limit. ChainRoom is skipped after other errors because the grid may then be incomplete.
        p_.readWhole = p_.errors.empty();
        if (p_.readWhole) ChainRoom();
    }

  private:
    // A board on which no chain of three can ever be drawn would only be reshuffled, move
    // after move: it needs three cells that can hold a piece and reach one another as
    // 8-neighbours. Obstacles that a chain breaks next to them do not count, since without
    // a chain nothing breaks them.
    void ChainRoom() {
        const int cols = d_.maxCols, rows = d_.maxRows;
        // Taking the smaller of the two sizes keeps the indexes inside the vector if the starting
        // level's grid is shorter than its dimensions. With zero columns there are no cells, so
        // the division by cols below is not reached.
        const size_t cells = std::min(d_.levelSquaresFile.size(), static_cast<size_t>(cols) * rows);
        std::vector<char> open(cells, 0);
        for (size_t i = 0; i < cells; ++i) open[i] = CanHoldPiece(d_.levelSquaresFile[i]) ? 1 : 0;
        std::vector<char> seen(cells, 0);
        size_t largest = 0;
        // Flood fill from each open cell not yet visited, measuring connected groups. The search
        // ends once a group of three is found, as larger groups change nothing.
        for (size_t i = 0; i < cells && largest < 3; ++i) {
            if (!open[i] || seen[i]) continue;
            size_t size = 0;
            std::vector<size_t> stack{i};
            // Cells are marked when pushed, not when popped; otherwise a cell with several open
            // neighbours would be stacked and counted more than once.
            seen[i] = 1;
            while (!stack.empty()) {
                const size_t k = stack.back();
                stack.pop_back();
                ++size;
                // Turns the row-major index back into column and row: with 9 columns, index 20 is
                // column 2, row 2.
                const int c = static_cast<int>(k) % cols, r = static_cast<int>(k) / cols;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        const int nc = c + dc, nr = r + dr;
                        // Testing column and row separately keeps the fill from wrapping round an
                        // edge. With 9 columns, cells 8 and 9 are next to each other in the vector
                        // but lie at opposite ends of two rows.
                        if (nc < 0 || nr < 0 || nc >= cols || nr >= rows) continue;
                        const size_t j = static_cast<size_t>(nr) * cols + nc;
                        if (j >= cells || !open[j] || seen[j]) continue;
                        seen[j] = 1;
                        stack.push_back(j);
                    }
            }
            largest = std::max(largest, size);
        }
        if (largest >= 3) return;
        // Error stamps its message with line_, which still holds the last line read, so it is
        // pointed at the line that defines the board first.
        line_ = p_.lines.size ? p_.lines.size : p_.lines.firstGridRow;
        Error("the " + std::to_string(cols) + " x " + std::to_string(rows) +
                  " board has no 3 cells that can hold a piece and touch one another (also diagonally): "
                  "no chain can ever be drawn",
              TextKey("LintNoChainRoom"), {std::to_string(cols), std::to_string(rows)});
    }

    // `key` is the message in the game's languages (the level editor shows it), with `args`
    // for its "{0}", "{1}" ...; the words of the format (its keywords and fields) stay as they
    // are written.
    void Error(std::string message, std::string_view key = {}, std::vector<std::string> args = {}) {
        // The line number comes from line_, so whoever reports a problem about another line must
        // set line_ beforehand.
        p_.errors.push_back(
            {std::string(resource_), line_, std::move(message), std::string(key), std::move(args)});
    }

    // A number inside the range the game holds; out of it, an error naming the field.
    bool Within(int v, LevelBound bound, std::string_view what) {
        // Both ends of the bound are allowed.
        if (v >= bound.lo && v <= bound.hi) return true;
        Error(std::string(what) + " " + std::to_string(v) + " is out of range (" + std::to_string(bound.lo) +
                  " to " + std::to_string(bound.hi) + ")",
              TextKey("LoadOutOfRange"),
              {std::string(what), std::to_string(v), std::to_string(bound.lo), std::to_string(bound.hi)});
        return false;
    }

    // A value of one number: the whole value text.
    std::optional<int> One(std::string_view line, std::string_view keyword, std::string_view what) {
        // The value is copied into a string because Trim returns a view into the temporary made by
        // RemoveAll, which is gone after this statement. "MODE 2" leaves "2", while a bare "MODE"
        // leaves an empty value and is reported as not a number.
        const std::string value(Trim(RemoveAll(line, keyword)));
        auto v = ParseInt(value);
        if (!v)
            Error(std::string(what) + ": \"" + Shown(value) + "\" is not a whole number",
                  TextKey("LoadNotANumber"), {std::string(what), Shown(value)});
        return v;
    }

    // A value of numbers cut at "/"; zero-length pieces are dropped.
    std::optional<std::vector<int>> Numbers(std::string_view line, std::string_view keyword,
                                            std::string_view what) {
        // This string owns the characters that rest and the pieces point into, so it has to stay
        // alive for the whole loop.
        const std::string value(Trim(RemoveAll(line, keyword)));
        std::vector<int> out;
        std::string_view rest = value;
        while (true) {
            const size_t slash = rest.find('/');
            const std::string_view piece = rest.substr(0, slash);
            // "5//3/" therefore gives 5 and 3. A piece holding just a space is not empty and is
            // refused by ParseInt.
            if (!piece.empty()) {
                auto v = ParseInt(piece);
                if (!v) {
                    Error(std::string(what) + ": \"" + Shown(piece) + "\" is not a whole number",
                          TextKey("LoadNotANumber"), {std::string(what), Shown(piece)});
                    return std::nullopt;
                }
                out.push_back(*v);
            }
            if (slash == std::string_view::npos) break;
            rest.remove_prefix(slash + 1);
        }
        return out;
    }

    // Numbers beyond count are accepted and returned, and callers read just the first ones. On
    // success the vector holds at least count values, which is what lets callers index it without
    // checking.
    std::optional<std::vector<int>> Several(std::string_view line, std::string_view keyword,
                                            std::string_view what, size_t count, std::string_view needs) {
        auto v = Numbers(line, keyword, what);
        if (v && v->size() < count) {
            // `needs` says "N numbers (a/b...)": the names between the brackets are the format's.
            const size_t open = needs.find('('), close = needs.rfind(')');
            // "two numbers (kind/amount)" yields "kind/amount" for the translated message; without
            // brackets the whole text is used.
            const std::string names(open != std::string_view::npos && close > open
                                        ? needs.substr(open + 1, close - open - 1)
                                        : needs);
            Error(std::string(what) + " needs " + std::string(needs) + ", found " + std::to_string(v->size()),
                  TextKey("LoadNeedsNumbers"),
                  {std::string(what), std::to_string(count), names, std::to_string(v->size())});
            return std::nullopt;
        }
        return v;
    }

    void Size(std::string_view line) {
        auto v = Several(line, "SIZE", "SIZE", 2, "two numbers (columns/rows)");
        if (!v) return;
        const int cols = (*v)[0], rows = (*v)[1];
        if (cols < kMinBoardSide || cols > kMaxBoardSide || rows < kMinBoardSide || rows > kMaxBoardSide) {
            Error("SIZE " + std::to_string(cols) + "/" + std::to_string(rows) +
                      ": columns and rows must be " + std::to_string(kMinBoardSide) + " to " +
                      std::to_string(kMaxBoardSide),
                  TextKey("LoadSize"),
                  {std::to_string(cols), std::to_string(rows), std::to_string(kMinBoardSide),
                   std::to_string(kMaxBoardSide)});
            return;
        }
        d_.maxCols = cols;
        d_.maxRows = rows;
        // Every cell is reset, so neither the starting level's grid nor earlier contents show
        // through where later rows are short or absent. Cells are stored row by row: 9 columns and
        // 8 rows make 72.
        d_.levelSquaresFile.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), SquareBlocks{});
        p_.sizeRead = true;
        p_.lines.size = line_;
    }

    // The COLLECT lines are read differently for each goal. Without this check they would be
    // interpreted by the target copied from the starting level.
    bool NeedMode(std::string_view what) {
        if (modeRead_) return true;
        Error(std::string(what) + " comes before the MODE line", TextKey("LoadBeforeMode"),
              {std::string(what)});
        return false;
    }

    // Entries are appended, so several COLLECT COUNT lines add up and the limit is tested against
    // the combined total. All counts are checked before the first is stored, so a refused line
    // adds no entries.
    void CollectCount(std::string_view line) {
        auto v = Numbers(line, "COLLECT COUNT", "COLLECT COUNT");
        if (!v || !NeedMode("COLLECT COUNT")) return;
        if (d_.ingrTarget.size() + v->size() > static_cast<size_t>(kMaxGoalEntries)) {
            Error("COLLECT COUNT gives " + std::to_string(d_.ingrTarget.size() + v->size()) +
                      " goal entries, at most " + std::to_string(kMaxGoalEntries),
                  TextKey("LoadTooManyEntries"),
                  {std::to_string(d_.ingrTarget.size() + v->size()), std::to_string(kMaxGoalEntries)});
            return;
        }
        for (int count : *v)
            if (!Within(count, kGoalCountBound, "COLLECT COUNT: goal count")) return;
        // A count takes its kind from its position in this line, starting again at the first kind
        // on each line. For goals other than COLLECT the entry keeps its count but gets no name or
        // sprite.
        for (size_t k = 0; k < v->size(); ++k) {
            CollectedIngredients entry;
            if (k < catalogue_.size()) {
                if (d_.target == Target::COLLECT) {
                    entry.name = catalogue_[k].name;
                    entry.sprite = catalogue_[k].sprite;
                    entry.check = catalogue_[k].check;
                }
            } else if (d_.target == Target::COLLECT) {
                break;  // no such ingredient kind: the remaining counts are ignored
            }
            entry.count = (*v)[k];
            d_.ingrTarget.push_back(std::move(entry));
        }
        p_.lines.collectCount = line_;
        // Counts the numbers written, including those dropped by the break above, so it can exceed
        // the number of entries in ingrTarget.
        p_.lines.collectCountNumbers += static_cast<int>(v->size());
    }

    // With the ITEMS goal the numbers are colours; with COLLECT they are indexes into the
    // catalogue. For other goals the values must still be whole numbers, but just the line number
    // is recorded.
    void CollectItemsLine(std::string_view line) {
        auto v = Numbers(line, "COLLECT ITEMS", "COLLECT ITEMS");
        if (!v || !NeedMode("COLLECT ITEMS")) return;
        if (d_.target == Target::ITEMS) {
            if (v->size() > d_.collectItems.size()) {
                Error("COLLECT ITEMS gives " + std::to_string(v->size()) + " colours, at most " +
                          std::to_string(d_.collectItems.size()),
                      TextKey("LoadTooManyColours"),
                      {std::to_string(v->size()), std::to_string(d_.collectItems.size())});
                return;
            }
            for (size_t k = 0; k < v->size(); ++k) {
                const int colour = (*v)[k];
                if (colour < 0 || colour >= static_cast<int>(d_.collectItems.size())) {
                    Error("COLLECT ITEMS: colour " + std::to_string(colour) +
                              " is not a colour index (0 to " + std::to_string(d_.collectItems.size() - 1) +
                              ")",
                          TextKey("LoadColourIndex"),
                          {std::to_string(colour), std::to_string(d_.collectItems.size() - 1)});
                    return;
                }
                // Colours are stored one higher than written: "0/3" puts 1 and 4 into the first
                // two slots. Slots past the end of the list keep their starting values.
                d_.collectItems[k] = static_cast<CollectItems>(colour + 1);
            }
        } else if (d_.target == Target::COLLECT) {
            // All kinds are checked first because the next loop uses them as indexes into the
            // catalogue.
            for (int kind : *v)
                if (kind < 0 || kind >= static_cast<int>(catalogue_.size())) {
                    Error("COLLECT ITEMS: ingredient kind " + std::to_string(kind) +
                              " does not exist (there are " + std::to_string(catalogue_.size()) + ")",
                          TextKey("LoadIngredientKind"),
                          {std::to_string(kind), std::to_string(catalogue_.size())});
                    return;
                }
            // Replaces the kinds that COLLECT COUNT gave by position and keeps the counts, so that
            // line has to come first. Counts "5/3" followed by items "2/0" ask for 5 of kind 2 and
            // 3 of kind 0. Kinds without a matching entry are ignored.
            for (size_t k = 0; k < v->size() && k < d_.ingrTarget.size(); ++k) {
                const CollectedIngredients& kind = catalogue_[static_cast<size_t>((*v)[k])];
                d_.ingrTarget[k].name = kind.name;
                d_.ingrTarget[k].sprite = kind.sprite;
                d_.ingrTarget[k].check = true;
            }
        }
        p_.lines.collectItems = line_;
    }

    // Reads the cells of one row, placed by the order of rows in the text. Cells are written only
    // after all checks pass, so a refused row leaves the grid unchanged.
    void GridRow(std::string_view line) {
        std::vector<std::string_view> tokens;
        size_t pos = 0;
        // Runs of spaces produce no empty tokens. The loop ends because pos becomes one past the
        // line's length after the last token.
        while (pos <= line.size()) {
            size_t sp = line.find(' ', pos);
            if (sp == std::string_view::npos) sp = line.size();
            if (sp > pos) tokens.push_back(line.substr(pos, sp - pos));
            pos = sp + 1;
        }
        bool bad = false;
        for (std::string_view t : tokens)
            if (t.size() < 2 || t[0] < '0' || t[0] > '9' || t[1] < '0' || t[1] > '9') {
                std::string msg = "cell token \"" + Shown(t) + "\" needs two digits";
                // "SIZE9/9" misses the SIZE branch for want of a space and arrives here, so the
                // message gets a hint.
                const bool size = StartsWith(line, "SIZE");
                if (size) msg += " (a SIZE line needs a space after SIZE)";
                Error(std::move(msg), size ? TextKey("LoadSizeSpace") : TextKey("LoadToken"), {Shown(t)});
                bad = true;
                break;
            }
        // The counter advances for refused rows too, so the rows after them keep their proper
        // numbers and places.
        const int row = rowCounter_++;
        if (!p_.lines.firstGridRow) p_.lines.firstGridRow = line_;
        p_.lines.gridRows = rowCounter_;
        p_.lines.gridRowLines.push_back(line_);
        if (!p_.sizeRead) {
            // Reported once per text; otherwise a missing SIZE line would repeat the same error
            // for each row.
            if (!rowBeforeSizeReported_)
                Error("grid row comes before the SIZE line", TextKey("LoadRowBeforeSize"));
            rowBeforeSizeReported_ = true;
            return;
        }
        if (row >= d_.maxRows) {
            Error("grid row " + std::to_string(row + 1) + " is beyond the " + std::to_string(d_.maxRows) +
                      " rows of the board",
                  TextKey("LoadRowBeyond"), {std::to_string(row + 1), std::to_string(d_.maxRows)});
            return;
        }
        if (tokens.size() > static_cast<size_t>(d_.maxCols)) {
            Error("grid row " + std::to_string(row + 1) + " has " + std::to_string(tokens.size()) +
                      " cells, the board has " + std::to_string(d_.maxCols) + " columns",
                  TextKey("LoadRowCells"),
                  {std::to_string(row + 1), std::to_string(tokens.size()), std::to_string(d_.maxCols)});
            return;
        }
        // Waiting until here lets a row with a bad token also be reported for its position or its
        // width.
        if (bad) return;
        for (size_t j = 0; j < tokens.size(); ++j) {
            // With 9 columns, the fifth token of the third row goes to index 9 * 2 + 4 = 22. A
            // token "12" sets block to 1 and obstacle to 2. A short row leaves its remaining cells
            // as SIZE made them.
            SquareBlocks& cell = d_.levelSquaresFile[static_cast<size_t>(d_.maxCols) * row + j];
            cell.block = static_cast<SquareTypes>(tokens[j][0] - '0');
            cell.obstacle = static_cast<SquareTypes>(tokens[j][1] - '0');
        }
    }

    LevelParse& p_;
    LevelData& d_;
    const std::vector<CollectedIngredients>& catalogue_;
    std::string_view resource_;
    // The line being read, stamped on each error.
    int line_ = 0;
    // Grid rows seen so far, counted from the top of the text and including refused ones.
    int rowCounter_ = 0;
    bool modeRead_ = false;
    bool rowBeforeSizeReported_ = false;
};

}  // namespace

// Starts from a copy of start, so fields the text does not mention keep their values there. The
// caller has to look at errors before using data, since the accepted lines of a broken text are
// already in it.
LevelParse ParseLevelText(std::string_view text, const LevelData& start,
                          const std::vector<CollectedIngredients>& catalogue, std::string_view resource) {
    LevelParse out;
    out.data = start;
    // CollectCount appends to this list, so entries left over from start would mix with the
    // level's own.
    out.data.ingrTarget.clear();
    Parser parser(out, catalogue, resource);
    int lineNo = 0;
    size_t pos = 0;
    // Empty lines are counted but not parsed, which keeps error line numbers equal to those in an
    // editor. With <= a last line without '\n' is handled like the others, and an empty text goes
    // round once without calling Line.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        ++lineNo;
        if (end > pos) parser.Line(lineNo, text.substr(pos, end - pos));
        pos = end + 1;
    }
    parser.Finish();
    return out;
}

// Decides by both layers of a cell. NONE holds nothing, whatever its obstacle. WIREBLOCK is not
// among the obstacles that take the place, so a caged cell still counts as able to hold a piece.
bool CanHoldPiece(const SquareBlocks& b) {
    if (b.block == SquareTypes::NONE) return false;
    // An obstacle takes the piece's place only over these three block types; over other values of
    // block it is disregarded here.
    const bool builtObstacle = b.block == SquareTypes::EMPTY || b.block == SquareTypes::BLOCK ||
                               b.block == SquareTypes::DOUBLEBLOCK;
    const bool obstacleTakesPlace = b.obstacle == SquareTypes::SOLIDBLOCK ||
                                    b.obstacle == SquareTypes::DOUBLESOLIDBLOCK ||
                                    b.obstacle == SquareTypes::UNDESTROYABLE ||
                                    b.obstacle == SquareTypes::THRIVING;
    return !(builtObstacle && obstacleTakesPlace);
}

// The order is part of the level format: texts name a kind by its index, so "COLLECT ITEMS 2"
// means Strawberry, and COLLECT COUNT assigns kinds by position. New kinds belong at the end, as
// reordering would change what existing texts ask for.
std::vector<CollectedIngredients> DefaultIngredientCatalogue() {
    return {
        {"Acorn", "ingredient_0", false, 0},
        {"Mushroom", "ingredient_1", false, 0},
        {"Strawberry", "ingredient_2", false, 0},
        {"Egg", "ingredient_3", false, 0},
    };
}

}  // namespace mirlobo
