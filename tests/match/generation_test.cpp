// Board generation: cells, floors, layers and obstacles, outline, slide-in, camera fitting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "match/built_board_fixture.h"
#include "platform/anim/animation.h"
#include "platform/core/input.h"
#include "platform/render/camera.h"

namespace mirlobo::testing {
namespace {

// Makes the board part of a level text from one repeated token: Rows(3, 2) gives "10 10 10\n10 10
// 10\n". The space goes before each token but the first, so a row has no trailing blank.
std::string Rows(int cols, int rows, const char* token = "10") {
    std::string out;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) out += std::string(c ? " " : "") + token;
        out += "\n";
    }
    return out;
}

using GenerationTest = BuiltBoardTest;

TEST_F(GenerationTest, ChequerFloorsDifferAlongRowsAndColumns) {
    // An odd and an even width are both needed. A bit that flips per cell gives a 7-wide second
    // row the opposite start by itself, but after 6 cells it is back where it began, and the
    // columns would match without the extra inversion per row.
    for (int cols : {7, 6}) {
        SCOPED_TRACE(cols);
        Build(LevelText(cols, 8, Rows(cols, 8)));
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < cols; ++c) {
                const std::string here = FloorOf(Cell(c, r));
                EXPECT_TRUE(here == "floor_a" || here == "floor_b") << here;
                // Comparing with the right and lower neighbours covers each adjoining pair once;
                // the bounds checks skip the last column and row.
                if (c + 1 < cols) {
                    EXPECT_NE(here, FloorOf(Cell(c + 1, r))) << c << "," << r;
                }
                if (r + 1 < 8) {
                    EXPECT_NE(here, FloorOf(Cell(c, r + 1))) << c << "," << r;
                }
            }
        // The bit is inverted at the start of each row of an even width, so the first cell differs.
        EXPECT_EQ(FloorOf(Cell(0, 0)), cols % 2 ? "floor_a" : "floor_b");
        // The old cells are destroyed and a frame is run before the next board is built under the
        // same root, so the two do not mix.
        for (auto& child : lm->scene().GameField->children()) Destroy(child.get());
        Step();
    }
}

TEST_F(GenerationTest, CellsSitOnTheGridUnderTheBoardRoot) {
    Build(LevelText(3, 2, Rows(3, 2)));
    ASSERT_EQ(lm->squaresArray.size(), 6u);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            Square* s = Cell(c, r);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->col, c);
            EXPECT_EQ(s->row, r);
            EXPECT_EQ(s->gameObject()->parent(), lm->scene().GameField);
            const Vec3 p = s->transform().localPosition;
            // Cells are 1.2 apart and rows grow downwards, so column 2 of row 1 sits at (2.4,
            // -1.2) relative to the board root.
            EXPECT_NEAR(p.x, 1.2f * c, 1e-5f);
            EXPECT_NEAR(p.y, -1.2f * r, 1e-5f);
        }
    EXPECT_TRUE(lm->scene().GameField->activeSelf());
}

// One token and the cell it must produce. In the table the cell's own type equals the kind of its
// last layer, or is EMPTY or NONE when there are no layers.
struct LayerCase {
    const char* token;
    SquareTypes cellType;
    // Per layer: kind, picture, drawing order, local z.
    std::vector<std::tuple<SquareTypes, std::string, int, float>> layers;
};

TEST_F(GenerationTest, TokensBuildTheirLayers) {
    using enum SquareTypes;
    // The first digit of a token sets the floor and the second the obstacle. "64" gives two block
    // layers at orders 0 and 1 from the 6, then a solid layer at order 3 from the 4. Floor layers
    // lie at z -0.01 and obstacles at -0.5. In "05" the floor digit 0 makes a hole, so the
    // obstacle digit adds nothing.
    const std::vector<LayerCase> cases = {
        {"10", EMPTY, {}},
        {"20", BLOCK, {{BLOCK, "block", 0, -0.01f}}},
        {"60", BLOCK, {{BLOCK, "block", 0, -0.01f}, {BLOCK, "block_double", 1, -0.01f}}},
        {"13", WIREBLOCK, {{WIREBLOCK, "cage", 3, -0.5f}}},
        {"14", SOLIDBLOCK, {{SOLIDBLOCK, "solid", 3, -0.5f}}},
        {"15", SOLIDBLOCK, {{SOLIDBLOCK, "solid", 3, -0.5f}, {SOLIDBLOCK, "solid_double", 4, -0.5f}}},
        {"17", UNDESTROYABLE, {{UNDESTROYABLE, "undestroyable", 3, -0.5f}}},
        {"18", THRIVING, {{THRIVING, "thriving", 3, -0.5f}}},
        {"23", WIREBLOCK, {{BLOCK, "block", 0, -0.01f}, {WIREBLOCK, "cage", 3, -0.5f}}},
        {"64",
         SOLIDBLOCK,
         {{BLOCK, "block", 0, -0.01f}, {BLOCK, "block_double", 1, -0.01f}, {SOLIDBLOCK, "solid", 3, -0.5f}}},
        {"34", EMPTY, {}},  // floor digit without a meaning: a plain cell, no obstacle
        {"05", NONE, {}},
    };
    // Joins the tokens into a single row, so that case k is the cell in column k and one build
    // serves the whole table.
    std::string row;
    for (auto& c : cases) row += std::string(row.empty() ? "" : " ") + c.token;
    Build(LevelText(static_cast<int>(cases.size()), 1, row + "\n", "CAGE 4\n"));
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].token);
        Square* s = Cell(static_cast<int>(k), 0);
        EXPECT_EQ(s->type, cases[k].cellType);
        ASSERT_EQ(s->block.size(), cases[k].layers.size());
        // Layers are compared by index, so their order from the bottom up is part of what is
        // checked, not just their presence.
        for (size_t l = 0; l < s->block.size(); ++l) {
            const auto& [kind, sprite, order, z] = cases[k].layers[l];
            Square* layer = s->block[l].get();
            ASSERT_NE(layer, nullptr);
            EXPECT_EQ(layer->type, kind);
            EXPECT_EQ(layer->gameObject()->parent(), s->gameObject());
            EXPECT_EQ(PictureOf(layer)->sprite, sprite);
            EXPECT_EQ(PictureOf(layer)->sortingOrder, order);
            EXPECT_FLOAT_EQ(layer->transform().localPosition.z, z);
        }
        // The 4 comes from the CAGE line passed to LevelText, and it must reach a cage on a plain
        // floor ("13") as well as one over a block ("23").
        if (cases[k].cellType == WIREBLOCK) {
            EXPECT_EQ(s->cageHP, 4);
        }
        // A hole keeps its cell object but hides the floor picture; cells with blocks or obstacles
        // still show the floor beneath them.
        const bool hole = cases[k].cellType == NONE;
        EXPECT_EQ(s->gameObject()->GetComponent<SpriteRenderer>()->enabled(), !hole);
    }
}

TEST_F(GenerationTest, ThrivingBuiltOnAPieceRemovesIt) {
    Build(LevelText(2, 1, "10 10\n"));
    Square* s = Cell(1, 0);
    // This reference watches the piece apart from the cell, so the test can tell the cell letting
    // go of it from the object being destroyed.
    Ref<Item> piece = s->item;
    ASSERT_TRUE(piece);
    lm->CreateObstacles(1, 0, s, SquareTypes::THRIVING);
    // The cell drops its piece during the call itself, while the destruction of the object is
    // checked after a frame has run.
    EXPECT_FALSE(s->item);
    EXPECT_EQ(s->type, SquareTypes::THRIVING);
    ASSERT_EQ(s->block.size(), 1u);
    Step();
    EXPECT_FALSE(piece);
    EXPECT_TRUE(Cell(0, 0)->item);
}

TEST_F(GenerationTest, BoardSlidesInFromTheRightAndEndsWithItsEvent) {
    struct Case {
        Target goal;
        float lift;
    };
    // The two goals differ in resting height: COLLECT lifts the board by 0.3, from about 2.857 to
    // 3.157.
    for (Case c : {Case{Target::SCORE, 0.f}, Case{Target::COLLECT, 0.3f}}) {
        SCOPED_TRACE(static_cast<int>(c.goal));
        // Goes back to Map so that the second pass does not start in the state the first one ended
        // in; the checks before 1 s depend on it.
        lm->SetGameStatus(GameState::Map);
        std::string text = LevelText(5, 4, Rows(5, 4));
        // Overwrites the first six characters, so it relies on the text opening with "MODE " and a
        // single digit, and on the goal's number having one digit too.
        text.replace(0, 6, "MODE " + std::to_string(static_cast<int>(c.goal)));
        Build(text);
        const float restX = -3.2f, restY = 4.f / 1.4f + c.lift;
        // The board starts 15 to the right of its resting place, at x = 11.8, with its height
        // already final.
        EXPECT_NEAR(lm->scene().GameField->transform().localPosition.x, restX + 15.f, 1e-4f);
        EXPECT_NEAR(lm->scene().GameField->transform().localPosition.y, restY, 1e-4f);
        // At 0.7 s the board has passed its rest at -3.2 and is near -3.4. The wide tolerance
        // allows for the curve still moving at that point.
        StepSeconds(0.7f);
        EXPECT_NEAR(lm->scene().GameField->transform().localPosition.x, restX - 0.2f,
                    0.1f);  // the small overshoot
        EXPECT_EQ(lm->GameStatus, GameState::Map);
        // Brings the total to 0.95 s: the board is at rest but the closing event is still to come.
        StepSeconds(0.25f);
        EXPECT_NEAR(lm->scene().GameField->transform().localPosition.x, restX, 1e-4f);
        EXPECT_EQ(lm->GameStatus, GameState::Map) << "the event comes at 1 s";
        // At 1.05 s the event has fired. Depending on the frame, the state may already have moved
        // on, so either of two states is accepted below.
        StepSeconds(0.1f);
        EXPECT_NEAR(lm->scene().GameField->transform().localPosition.y, restY, 1e-4f);
        // The event entered PrepareBoosts, which goes on to Playing without boosts.
        EXPECT_TRUE(lm->GameStatus == GameState::PrepareBoosts || lm->GameStatus == GameState::Playing)
            << Name(lm->GameStatus);
        for (auto& child : lm->scene().GameField->children()) Destroy(child.get());
        Step();
    }
}

// ---- camera ----

// The camera is fitted to the whole board with its frame (not to the distance between the
// outer cells' centres alone), with a margin of 2 % of the smaller screen side, and never
// made smaller than the size passed in.
TEST_F(GenerationTest, ScaleFitsTheWholeBoardButNeverShrinks) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    // Starts off centre in x to show that the setup moves the camera to x = 0 and leaves y and z
    // as they were.
    camGo->transform().localPosition = {3, 2, -10};
    Camera* cam = camGo->AddComponent<Camera>();
    Screen::width() = 540;
    Screen::height() = 960;

    lm->SetupGameCamera();
    EXPECT_FLOAT_EQ(cam->orthographicSize, 10.05f);
    EXPECT_EQ(camGo->transform().position(), (Vec3{0, 2, -10}));

    const float margin = 540 * 0.02f;
    // The size is half the view's height. The board's width has to fill 540 - 2 * 10.8 = 518.4
    // pixels, so the size is width * 960 / (2 * 518.4); a board 11 units wide needs about 10.19.
    // Height is left out because two-row boards on this tall screen are limited by their width.
    auto fitted = [&] {
        const Rect board = lm->BoardWorldRect();
        return board.width * 960.f / (2 * (540 - 2 * margin));
    };
    struct Case {
        int cols;
        float defaultScale;
        bool fits;  // the fitted size wins over defaultScale
    };
    // Five columns need less than 10, so the passed size stays. Nine columns need more than 5, so
    // the fit wins, but less than 14, so there the passed size stays again.
    for (Case c : {Case{5, 10.f, false}, Case{9, 5.f, true}, Case{9, 14.f, false}}) {
        SCOPED_TRACE(c.cols);
        Build(LevelText(c.cols, 2, Rows(c.cols, 2)));
        // Worked out anew for each board, as it depends on the cells just built. For nine columns
        // the bound below is 8 * 1.2 * 960 / 540 * 0.5 + 1.5, about 10.03.
        const float fit = fitted();
        // The old fit to the outer cells' centres left the frame outside the view.
        EXPECT_GT(fit, static_cast<float>(c.cols - 1) * 1.2f * 960.f / 540.f * 0.5f + 1.5f);
        lm->Scale(c.defaultScale);
        EXPECT_NEAR(cam->orthographicSize, c.fits ? fit : c.defaultScale, 1e-4f);
        // The view has to contain the board on all four sides, which also covers the height that
        // the fitted formula leaves out.
        const Rect view = cam->WorldView(540, 960), board = lm->BoardWorldRect();
        EXPECT_LE(view.x, board.x);
        EXPECT_GE(view.x + view.width, board.x + board.width);
        EXPECT_LE(view.y, board.y);
        EXPECT_GE(view.y + view.height, board.y + board.height);
        // Never smaller than the size passed in, however close.
        lm->Scale(fit + 0.01f);
        EXPECT_NEAR(cam->orthographicSize, fit + 0.01f, 1e-4f);
        for (auto& child : lm->scene().GameField->children()) Destroy(child.get());
        Step();
    }
}

// ---- outline ----

struct Piece {
    std::string sprite;
    float x, y, rot;
    // Rounds positions to thousandths and angles to whole degrees, so 0.135 becomes 135 and tiny
    // float errors do not make two pieces differ. Sorting and equality both use this key and
    // therefore agree.
    auto key() const {
        return std::tuple(sprite, std::lround(x * 1000), std::lround(y * 1000), std::lround(rot));
    }
    bool operator<(const Piece& o) const { return key() < o.key(); }
    bool operator==(const Piece& o) const { return key() == o.key(); }
};
// GoogleTest finds this overload by argument type and uses it to print pieces when a comparison
// fails.
void PrintTo(const Piece& p, std::ostream* os) {
    *os << p.sprite << "(" << p.x << "," << p.y << " rot " << p.rot << ")";
}

// Reads back the outline pieces under one cell and sorts them, so the order in which they were
// created does not matter.
std::vector<Piece> OutlineOf(const Square* s) {
    std::vector<Piece> out;
    for (auto& child : s->gameObject()->children()) {
        // The name filter is needed because obstacle layers are children of the cell as well.
        if (child->name != "outline") continue;
        const Transform& t = child->transform();
        auto* sr = child->GetComponent<SpriteRenderer>();
        // EXPECT is used here because the ASSERT macros return without a value and cannot be used
        // in a function that returns one.
        EXPECT_EQ(sr->sortingOrder, 1);
        EXPECT_EQ(t.localScale, (Vec3{2, 2, 1}));
        // fmod keeps the sign of its first argument, so 360 is added first: -90 becomes 270, and
        // 360 becomes 0.
        float rot = std::fmod(t.localRotation + 360.f, 360.f);
        out.push_back({sr->sprite, t.localPosition.x, t.localPosition.y, rot});
    }
    std::sort(out.begin(), out.end());
    return out;
}

struct OutlineCase {
    const char* name;
    int cols, rows;
    const char* grid;
    int col, row;
    std::vector<Piece> expected;  // rotations in 0..359
};

TEST_F(GenerationTest, OutlinePiecesByCell) {
    const std::string e = "outline_edge", in = "outline_inner", out = "outline_outer";
    // Rows used below: a 3 x 3 board with holes in the lower right, a hole in the middle,
    // a hole in column 0, and an inner cell with holes on its upper left.
    const char* lowerRight = "10 10 10\n10 00 00\n10 00 00\n";
    const char* rightReal = "10 10 10\n10 00 10\n10 00 10\n";
    const char* middle = "10 10 10\n10 00 10\n10 10 10\n";
    const char* column0 = "10 10\n00 10\n10 10\n";
    // The holes are the corner cell and its right and lower neighbours; cell (1, 1) is thus a real
    // inner cell whose left, upper and upper-left neighbours are holes.
    const char* upperLeft = "00 00 10 10\n00 10 10 10\n10 10 10 10\n10 10 10 10\n";
    const char* cornerHole = "00 10 10\n10 10 10\n10 10 10\n";
    // Edges turn by side: left 0, bottom 90, right 180, top 270. A hole gets an inner corner for
    // each pair of adjoining real neighbours: left and top 0, left and bottom 90, right and bottom
    // 180, top and right 270. Outer corners sit 0.135 towards the board's border but 0.115 towards
    // a hole, so a border cell beside a hole has one of each. With a single real neighbour a hole
    // takes a straight edge at 0.79 instead.
    const std::vector<OutlineCase> cases = {
        {"top-left corner, visited twice: one piece", 3, 3, middle, 0, 0, {{out, -0.135f, 0.135f, 180}}},
        {"top-right corner", 3, 3, middle, 2, 0, {{out, 0.135f, 0.135f, 90}}},
        {"bottom-left corner", 3, 3, middle, 0, 2, {{out, -0.135f, -0.135f, 270}}},
        {"bottom-right corner", 3, 3, middle, 2, 2, {{out, 0.135f, -0.135f, 0}}},
        {"left edge", 3, 3, middle, 0, 1, {{e, -0.83f, 0, 0}}},
        {"bottom edge", 3, 3, middle, 1, 2, {{e, 0, -0.83f, 90}}},
        {"right edge", 3, 3, middle, 2, 1, {{e, 0.83f, 0, 180}}},
        {"top edge", 3, 3, middle, 1, 0, {{e, 0, 0.83f, 270}}},
        {"hole surrounded: four inner corners",
         3,
         3,
         middle,
         1,
         1,
         {{in, 0, 0, 0}, {in, 0, 0, 180}, {in, 0, 0, 270}, {in, 0, 0, 90}}},
        {"hole with real left and top only", 3, 3, lowerRight, 1, 1, {{in, 0, 0, 0}}},
        {"hole with real left, top and right", 3, 3, rightReal, 1, 1, {{in, 0, 0, 0}, {in, 0, 0, 270}}},
        {"hole with one real neighbour above: straight", 3, 3, lowerRight, 2, 1, {{e, 0, 0.79f, 90}}},
        {"hole with one real neighbour left: straight", 3, 3, lowerRight, 1, 2, {{e, -0.79f, 0, 0}}},
        {"hole in column 0 never sees a real left", 2, 3, column0, 0, 1, {{in, 0, 0, 180}, {in, 0, 0, 270}}},
        {"inner real cell with holes up-left: outer corner",
         4,
         4,
         upperLeft,
         1,
         1,
         {{out, -0.115f, 0.115f, 180}}},
        {"inner real cell next to one hole: nothing", 4, 4, upperLeft, 2, 1, {}},
        {"corner hole with no real neighbours: nothing", 4, 4, upperLeft, 0, 0, {}},
        {"hole in the top row, visited once", 4, 4, upperLeft, 1, 0, {{in, 0, 0, 180}}},
        {"inner real cell: nothing", 4, 4, upperLeft, 2, 2, {}},
        {"border cell beside a hole at the end of the top row: the band turns round it",
         3,
         3,
         cornerHole,
         1,
         0,
         {{out, -0.115f, 0.135f, 180}}},
        {"border cell below a hole at the top of the left column: the band turns round it",
         3,
         3,
         cornerHole,
         0,
         1,
         {{out, -0.135f, 0.115f, 180}}},
        {"the hole at the end of the row keeps its inner corner",
         3,
         3,
         cornerHole,
         0,
         0,
         {{in, 0, 0, 180}, {in, 0, 0, 180}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build(LevelText(c.cols, c.rows, c.grid));
        // A sorted copy, since the table is const and lists pieces in reading order. Vectors are
        // compared and not sets, so repeats count: the last case expects the same inner corner
        // twice, while the first allows one piece.
        std::vector<Piece> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(OutlineOf(Cell(c.col, c.row)), expected);
        // Clears the board before the next case, so that the outline and cells of one grid do not
        // remain under the root.
        for (auto& child : lm->scene().GameField->children()) Destroy(child.get());
        Step();
    }
}

}  // namespace
}  // namespace mirlobo::testing
