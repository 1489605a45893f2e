#pragma once
// A LevelManager with the default ingredient catalogue, and a plain build of the cells of
// the level read last (one Square per cell, one layer object per block or obstacle, a
// piece on every cell that can hold one) for the grid queries.
#include <gtest/gtest.h>

#include <string_view>

#include "match/item.h"
#include "match/level_manager.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "progress/init_script.h"

namespace mirlobo::testing {

class BoardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Settings::Use(std::make_unique<MemoryBackend>());
        root = GameObject::Create("LevelManager");
        init = root->AddComponent<InitScript>();
        init->collectedIngredients = DefaultIngredientCatalogue();
        lm = root->AddComponent<LevelManager>();
        BoardScene setup = lm->scene();
        setup.GameField = GameObject::Create("GameField", root);
        lm->SetUpScene(setup);
        // The board controller starts on the map, which clears the board root: let that
        // happen before the tests build their cells.
        engine.Tick(0);
    }
    void TearDown() override { Resources::ClearOverrides(); }

    // Reads a level text; fails the test when it is refused.
    void Read(std::string_view text) {
        ASSERT_TRUE(lm->ProcessGameDataFromString(text, "test"))
            << (lm->lastLevelError ? lm->lastLevelError->ToString() : "");
    }

    Square* AddLayer(Square* cell, SquareTypes kind) {
        GameObject* go = GameObject::Create("layer", cell->gameObject());
        Square* layer = go->AddComponent<Square>();
        layer->type = kind;
        cell->block.push_back(layer);
        return layer;
    }

    // Cells as the level describes them; double layers become two layers.
    void Build() {
        for (int r = 0; r < lm->maxRows; ++r)
            for (int c = 0; c < lm->maxCols; ++c) {
                const SquareBlocks b = lm->levelSquaresFile[static_cast<size_t>(r * lm->maxCols + c)];
                GameObject* go = GameObject::Create("Square", lm->scene().GameField);
                Square* s = go->AddComponent<Square>();
                s->col = c;
                s->row = r;
                lm->squaresArray[static_cast<size_t>(r * lm->maxCols + c)] = s;
                if (b.block == SquareTypes::NONE) {
                    s->type = SquareTypes::NONE;
                    continue;
                }
                if (b.block == SquareTypes::BLOCK) AddLayer(s, SquareTypes::BLOCK);
                if (b.block == SquareTypes::DOUBLEBLOCK) {
                    AddLayer(s, SquareTypes::BLOCK);
                    AddLayer(s, SquareTypes::BLOCK);
                }
                if (b.obstacle == SquareTypes::DOUBLESOLIDBLOCK) {
                    AddLayer(s, SquareTypes::SOLIDBLOCK);
                    AddLayer(s, SquareTypes::SOLIDBLOCK);
                } else if (b.obstacle != SquareTypes::NONE) {
                    AddLayer(s, b.obstacle);
                }
                s->UpdateTypeFromBlocks();
                if (s->CanGoInto()) {
                    Item* item = GameObject::Create("Item", lm->scene().GameField)->AddComponent<Item>();
                    item->square = s;
                    s->item = item;
                }
            }
    }

    Engine engine;
    GameObject* root = nullptr;
    InitScript* init = nullptr;
    LevelManager* lm = nullptr;
};

// The worked example of the level format: a BLOCKS level of 5 x 4 cells.
inline constexpr std::string_view kWorkedExample =
    "MODE 3\n"
    "SIZE 5/4\n"
    "LIMIT 0/20\n"
    "COLOR LIMIT 4\n"
    "STARS 1500/3000/4500\n"
    "10 10 10 10 10\n"
    "13 20 60 20 13\n"
    "14 10 17 10 18\n"
    "00 10 10 10 00\n";

}  // namespace mirlobo::testing
