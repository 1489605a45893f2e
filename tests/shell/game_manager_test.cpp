#include <gtest/gtest.h>

#include <memory>

#include "match/level_manager.h"
#include "platform/core/engine.h"
#include "platform/io/settings_store.h"
#include "shell/kit/game_manager.h"
#include "shell/scenes/game_scene.h"

using namespace mirlobo;

// The scene's navigation hub and board controller leave no dangling reference behind when
// their scene goes, so code that runs later (another scene, another test) finds none.
TEST(GameManagerTest, ReferencesEndWithTheGameScene) {
    Settings::Use(std::make_unique<MemoryBackend>());
    {
        Engine engine;
        BuildGameScene();
        engine.Tick(1.f / 60);
        EXPECT_NE(GameManager::i(), nullptr);
        EXPECT_NE(LevelManager::i(), nullptr);
    }
    EXPECT_EQ(GameManager::i(), nullptr);
    EXPECT_EQ(LevelManager::i(), nullptr);
}
