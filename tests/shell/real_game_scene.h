#pragma once
// A test fixture: the game scene built with the real assets on a w x h screen, drawn to an
// offscreen target (so texts are measured with the real font and pictures have their real
// sizes), playing level n of the shipped pack.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/headless/headless.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/render/render_system.h"
#include "platform/sdl/sdl_device.h"
#include "shell/scenes/game_scene.h"

namespace mirlobo {

class RealGameScene : public ::testing::Test {
  protected:
    RealGameScene() : oldRoot_(Resources::AssetRoot()) {}
    ~RealGameScene() override {
        RenderSystem::SetDevice(nullptr);
        Resources::SetAssetRoot(oldRoot_);
        Resources::ClearOverrides();
        Resources::ClearTemplates();
        Input::Reset();
    }

    // Builds the game scene on a w x h screen and runs it until level n is being played.
    void Play(int n, int w, int h) {
        Settings::Use(std::make_unique<MemoryBackend>());
        Resources::SetAssetRoot(std::filesystem::path(MIRLOBO_FIXTURES) / ".." / ".." / "assets");
        target_ = std::make_unique<OffscreenTarget>(w, h);
        ASSERT_TRUE(target_->ok());
        RenderSystem::SetDevice(&target_->device());
        Settings::SetInt(kOpenLevelKey, n);
        Settings::SetInt(kOpenLevelTestKey, n);
        runner_ = std::make_unique<HeadlessRunner>(engine_, w, h);
        BuildGameScene();
        ASSERT_TRUE(runner_->RunUntil(
            [] { return LevelManager::i() && LevelManager::i()->gameStatus() == GameState::Playing; }, 20))
            << "level " << n;
    }

    std::filesystem::path oldRoot_;
    std::unique_ptr<OffscreenTarget> target_;
    Engine engine_;
    std::unique_ptr<HeadlessRunner> runner_;
};

}  // namespace mirlobo
