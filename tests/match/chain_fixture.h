#pragma once
// A board in Playing, driven by scripted touches at screen pixels: the level text is read
// and built, the board slides in and the game enters Playing. Cells are painted with a
// pattern in which no two neighbours share a colour, so every chain is one the test made.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "match/item.h"
#include "match/level_manager.h"
#include "match/line.h"
#include "match/square.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/headless/headless.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "progress/init_script.h"
#include "shell/prefabs/board_prefabs.h"
#include "shell/scenes/game_scene.h"
#include "support/level_text.h"

namespace mirlobo::testing {

using Cell = std::pair<int, int>;  // (column, row)

// A level text with a high score goal, so that no test move wins the level.
inline std::string ChainLevel(int cols, int rows, std::string_view grid, std::string_view extra = "",
                              int moves = 20) {
    const TestGrid g = WithRoomForAChain(cols, rows, grid);
    return "MODE 0\nSIZE " + std::to_string(g.cols) + "/" + std::to_string(g.rows) + "\nLIMIT 0/" +
           std::to_string(moves) + "\nCOLOR LIMIT 4\nSTARS 100000/200000/300000\n" + std::string(extra) +
           g.grid;
}

// rows x cols of one token.
inline std::string Grid(int cols, int rows, const char* token = "10") {
    std::string out;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) out += std::string(c ? " " : "") + token;
        out += "\n";
    }
    return out;
}

class ChainTest : public ::testing::Test {
  protected:
    static constexpr int kChainColour = 5;  // never used by the painted pattern

    void SetUp() override {
        Settings::Use(std::make_unique<MemoryBackend>());
        Input::Reset();
        Time::timeScale() = 1;
        RegisterBoardPrefabs();
        RegisterGamePrefabs();
        Random::InitState(4321);
        auto* camGo = GameObject::Create("Main Camera");
        camGo->tag = "MainCamera";
        camGo->transform().localPosition = {0, 0, -10};
        camGo->AddComponent<Camera>()->orthographicSize = 10.05f;
        root = GameObject::Create("LevelManager");
        root->AddComponent<InitScript>()->collectedIngredients = DefaultIngredientCatalogue();
        lm = root->AddComponent<LevelManager>();
        BoardScene setup = lm->scene();
        setup.GameField = GameObject::Create("GameField", root);
        lm->SetUpScene(setup);
        auto* lineGo = GameObject::Create("Line");
        GameObject::Create("Segment", lineGo)->AddComponent<LineRenderer>();
        lm->chain().SetLine(lineGo->AddComponent<Line>());
        runner.Step();
    }
    void TearDown() override {
        Time::timeScale() = 1;
        Input::Reset();
        Resources::ClearOverrides();
        Resources::ClearTemplates();
    }

    // Builds the level, waits for Playing and for the first pieces to settle, and paints
    // the board.
    void Open(std::string_view text) {
        ASSERT_TRUE(lm->ProcessGameDataFromString(text, "test"))
            << (lm->lastLevelError ? lm->lastLevelError->ToString() : "");
        lm->InitLevel();
        ASSERT_TRUE(runner.RunUntil([&] { return lm->gameStatus() == GameState::Playing; }, 5));
        runner.RunFor(0.5f);
        Paint();
    }

    // Takes the board away (before building another one in the same test).
    void ClearBoard() {
        lm->ClearSelection();
        for (auto& child : lm->scene().GameField->children()) Destroy(child.get());
        lm->GameStatus = GameState::Map;  // the next board slides in before play
        runner.Step();
    }

    // No two of the 8 neighbours share a colour (colours 0 to 3).
    void Paint() {
        for (Square* s : lm->GetSquares())
            if (Item* it = s->item.get()) SetColour(it, (s->col % 2) + 2 * (s->row % 2));
    }
    static void SetColour(Item* it, int colour) { it->SetColor(colour); }
    void Colour(const std::vector<Cell>& cells, int colour = kChainColour) {
        for (auto [c, r] : cells)
            if (Item* it = At(c, r)) SetColour(it, colour);
    }
    void Kind(Cell cell, ItemsTypes kind) {
        Item* it = At(cell.first, cell.second);
        ASSERT_NE(it, nullptr);
        it->CurrentType = it->debugType = kind;
    }

    Square* Sq(int col, int row) const { return lm->GetSquare(col, row); }
    Item* At(int col, int row) const {
        Square* s = Sq(col, row);
        return s ? s->item.get() : nullptr;
    }
    Vec2 Screen(Vec3 world) const {
        const Vec3 p = Camera::main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    Vec2 ScreenOf(Cell cell) const { return Screen(Sq(cell.first, cell.second)->transform().position()); }

    // Presses on the first cell and moves through the others, one frame each; the touch
    // stays down.
    void Drag(const std::vector<Cell>& path) {
        ASSERT_FALSE(path.empty());
        runner.Press(ScreenOf(path.front()));
        for (size_t k = 1; k < path.size(); ++k) runner.Move(ScreenOf(path[k]));
        runner.Step(static_cast<int>(path.size()));
    }
    void Release() {
        runner.Release();
        runner.Step();
    }
    // Drags the path, lets go, and waits for the move to settle.
    void Play(const std::vector<Cell>& path, float maxSeconds = 20) {
        Drag(path);
        Release();
        ASSERT_TRUE(runner.RunUntil([&] { return !lm->DragBlocked(); }, maxSeconds));
        runner.Step(2);
    }

    std::vector<Cell> ChainCells() const {
        std::vector<Cell> out;
        for (const Ref<Item>& r : lm->chain().destroyAnyway())
            if (r && r->square) out.push_back({r->square->col, r->square->row});
        return out;
    }

    Engine engine;
    HeadlessRunner runner{engine};
    GameObject* root = nullptr;
    LevelManager* lm = nullptr;
};

}  // namespace mirlobo::testing
