/*
 * Turns a board written as rows of short tokens into a BoardModel and writes a model back in the
 * same notation. FromText splits the text into lines and tokens, lets ParseCell fill one cell per
 * token and appends the cells row by row; the first bad token or uneven row ends the read. ToText
 * walks the grid and picks each token from the cell's type first, then from its piece and marks.
 * The notation holds less than the model: a bomb's timer is not written, and a reserved piece is
 * read back with PACKAGE as its next kind.
 */
#include "board/board_model.h"

#include <sstream>

namespace mirlobo {

namespace {

// Reads one token into a cell; false for a malformed token.
bool ParseCell(const std::string& t, ModelCell& c) {
    // Set even for a hole, so a cell read from text counts as an existing square and Find returns
    // it.
    c.present = true;
    if (t == ".") {
        c.type = SquareTypes::NONE;
        return true;
    }
    if (t == "-") return true;
    if (t == "#" || t == "U" || t == "T") {
        c.type = t == "#"   ? SquareTypes::SOLIDBLOCK
                 : t == "U" ? SquareTypes::UNDESTROYABLE
                            : SquareTypes::THRIVING;
        c.layers.push_back(c.type);
        return true;
    }
    size_t k = 0;
    if (t[0] == 'I') {
        ModelPiece p;
        p.kind = ItemsTypes::INGREDIENT;
        // Ingredient colours start at 1000: "I" gives 1000 and "I2" gives 1002, from which
        // ingredient() gets 0 and 2 back.
        p.color = 1000;
        if (t.size() > 1) {
            if (t[1] < '0' || t[1] > '9') return false;
            p.color = 1000 + (t[1] - '0');
            k = 1;
        }
        c.piece = p;
        k += 1;
    } else if (t[0] >= '0' && t[0] <= '9') {
        ModelPiece p;
        p.color = t[0] - '0';
        c.piece = p;
        k = 1;
    }
    for (; k < t.size(); ++k) {
        switch (t[k]) {
            case 'c':
                c.layers.push_back(SquareTypes::WIREBLOCK);
                c.cageHP = 1;
                // The digit is consumed here by ++k; otherwise the loop would meet it as a mark
                // and refuse the token. "3c2" is colour 3 in a cage of 2.
                if (k + 1 < t.size() && t[k + 1] >= '0' && t[k + 1] <= '9') c.cageHP = t[++k] - '0';
                break;
            case 'b':
                // Goes in at the bottom so that a cage stays the top layer in either order: "3cb"
                // and "3bc" both end with WIREBLOCK as the cell's type.
                c.layers.insert(c.layers.begin(), SquareTypes::BLOCK);
                break;
            case 'B':
            case 'h':
            case 'v':
            case 'p':
            case 'k':
            case 'r':
            case 'f':
            case 'd':
                // These marks change the piece, so a token without one, such as "bh", is refused.
                if (!c.piece) return false;
                if (t[k] == 'B') c.piece->kind = ItemsTypes::BOMB;
                if (t[k] == 'h') c.piece->kind = ItemsTypes::HORIZONTAL_STRIPPED;
                if (t[k] == 'v') c.piece->kind = ItemsTypes::VERTICAL_STRIPPED;
                if (t[k] == 'p') c.piece->kind = ItemsTypes::PACKAGE;
                if (t[k] == 'k') c.piece->kind = ItemsTypes::CHOCOBOMB;
                if (t[k] == 'r') c.piece->nextKind = ItemsTypes::PACKAGE;
                if (t[k] == 'f') c.piece->falling = true;
                if (t[k] == 'd') c.piece->destroying = true;
                break;
            default:
                return false;
        }
    }
    c.type = c.layers.empty() ? SquareTypes::EMPTY : c.layers.back();
    return true;
}

}  // namespace

std::optional<BoardModel> BoardModel::FromText(std::string_view text, std::string& error) {
    BoardModel b;
    std::istringstream lines{std::string(text)};
    int r = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::vector<std::string> tokens;
        for (std::string t; in >> t;) tokens.push_back(t);
        if (tokens.empty()) continue;
        // Blank lines do not raise r, so the first line with tokens sets the width the later rows
        // must match. Equal rows keep cells.size() at cols * rows, which at() relies on.
        if (r == 0) b.cols = static_cast<int>(tokens.size());
        if (static_cast<int>(tokens.size()) != b.cols) {
            error = "row " + std::to_string(r) + " has " + std::to_string(tokens.size()) + " cells, not " +
                    std::to_string(b.cols);
            return std::nullopt;
        }
        for (const std::string& t : tokens) {
            ModelCell c;
            if (!ParseCell(t, c)) {
                error = "cell \"" + t + "\" in row " + std::to_string(r) + " is malformed";
                return std::nullopt;
            }
            b.cells.push_back(std::move(c));
        }
        ++r;
    }
    b.rows = r;
    // Reached with cols still 0 when the text is empty or has blank lines only.
    if (b.cols == 0) {
        error = "no cells";
        return std::nullopt;
    }
    return b;
}

std::string BoardModel::ToText() const {
    std::string out;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const ModelCell& cell = at(c, r);
            std::string t;
            // A missing square and a hole share one token; read back, both are existing cells of
            // type NONE.
            if (!cell.present || cell.type == SquareTypes::NONE) {
                t = ".";
            } else if (cell.type == SquareTypes::SOLIDBLOCK) {
                t = "#";
            } else if (cell.type == SquareTypes::UNDESTROYABLE) {
                t = "U";
            } else if (cell.type == SquareTypes::THRIVING) {
                t = "T";
            } else {
                if (cell.piece) {
                    const ModelPiece& p = *cell.piece;
                    if (p.kind == ItemsTypes::INGREDIENT)
                        t = p.color == 1000 ? "I" : "I" + std::to_string(p.color - 1000);
                    else
                        t = std::to_string(p.color);
                    if (p.kind == ItemsTypes::BOMB) t += 'B';
                    if (p.kind == ItemsTypes::HORIZONTAL_STRIPPED) t += 'h';
                    if (p.kind == ItemsTypes::VERTICAL_STRIPPED) t += 'v';
                    if (p.kind == ItemsTypes::PACKAGE) t += 'p';
                    if (p.kind == ItemsTypes::CHOCOBOMB) t += 'k';
                    if (p.reserved()) t += 'r';
                    if (p.falling) t += 'f';
                    if (p.destroying) t += 'd';
                }
                // Several block layers still give a single b.
                for (SquareTypes l : cell.layers)
                    if (l == SquareTypes::BLOCK) {
                        t += 'b';
                        break;
                    }
                // The cage is written last, so its digit stands right behind the c: colour 3 on a
                // block tile in a cage of 2 becomes "3bc2".
                if (cell.type == SquareTypes::WIREBLOCK)
                    t += cell.cageHP == 1 ? "c" : "c" + std::to_string(cell.cageHP);
                if (t.empty()) t = "-";
            }
            out += t;
            out += c + 1 < cols ? " " : "\n";
        }
    }
    return out;
}

}  // namespace mirlobo
