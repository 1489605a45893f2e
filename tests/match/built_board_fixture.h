#pragma once
// A game-scene LevelManager with the board templates, building real boards: read a level
// text, InitLevel, step frames of 1/60 s.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "match/item.h"
#include "match/level_manager.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/render/sprite_renderer.h"
#include "progress/init_script.h"
#include "shell/prefabs/board_prefabs.h"
#include "support/level_text.h"

namespace mirlobo::testing {

class BuiltBoardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Settings::Use(std::make_unique<MemoryBackend>());
        RegisterBoardPrefabs();
        // The scene's bonus flowers are not part of the board.
        Resources::Register("Prefabs/Flower",
                            [](GameObject* parent) { return GameObject::Create("Flower", parent); });
        Random::InitState(1234);
        root = GameObject::Create("LevelManager");
        init = root->AddComponent<InitScript>();
        init->collectedIngredients = DefaultIngredientCatalogue();
        lm = root->AddComponent<LevelManager>();
        BoardScene setup = lm->scene();
        setup.GameField = GameObject::Create("GameField", root);
        lm->SetUpScene(setup);
        Step();  // the scene starts on the map
    }
    void TearDown() override {
        Resources::ClearOverrides();
        Resources::ClearTemplates();
    }

    // Reads a level text and builds its board; fails the test when the text is refused.
    void Build(std::string_view text) {
        ASSERT_TRUE(lm->ProcessGameDataFromString(text, "test"))
            << (lm->lastLevelError ? lm->lastLevelError->ToString() : "");
        lm->InitLevel();
    }
    // Builds and lets the new pieces start.
    void BuildAndStart(std::string_view text) {
        Build(text);
        Step();
    }

    void Step(int frames = 1) {
        for (int k = 0; k < frames; ++k) engine.Tick(1.f / 60.f);
    }
    void StepSeconds(float seconds) { Step(static_cast<int>(std::ceil(seconds * 60.f))); }

    Square* Cell(int col, int row) const { return lm->GetSquare(col, row); }
    static std::string FloorOf(const Square* s) {
        auto* sr = s->gameObject()->GetComponent<SpriteRenderer>();
        return sr ? sr->sprite : "";
    }
    static SpriteRenderer* PictureOf(const Square* layer) {
        return layer->gameObject()->GetComponent<SpriteRenderer>();
    }

    Engine engine;
    GameObject* root = nullptr;
    InitScript* init = nullptr;
    LevelManager* lm = nullptr;
};

// A level text of the given size and grid rows, with four colours and 20 moves.
inline std::string LevelText(int cols, int rows, std::string_view grid, std::string_view extra = "") {
    const TestGrid g = WithRoomForAChain(cols, rows, grid);
    return "MODE 0\nSIZE " + std::to_string(g.cols) + "/" + std::to_string(g.rows) +
           "\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\n" + std::string(extra) + g.grid;
}

}  // namespace mirlobo::testing
