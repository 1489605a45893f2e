// The game scene's chain line, flowers and praise words, played through a real level.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "match/flower.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "match/line.h"
#include "match/settings_keys.h"
#include "match/square.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/random.h"
#include "platform/headless/headless.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "shell/hud/praise_word.h"
#include "shell/scenes/game_scene.h"

namespace mirlobo {
namespace {

// Plays one chain through the real game scene and follows what it sets off: the drawn line, the
// spent move, the praise word and the flower. SetUp swaps in memory settings and a fixed 6 by 6
// level before building the scene, and the test then sends pointer input and lets frames pass
// through the headless runner. Overrides, templates and input state are shared beyond the fixture,
// so TearDown clears them.
class SceneChainTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Comes first, so that the level numbers written below go to memory and not to a stored
        // settings file.
        Settings::Use(std::make_unique<MemoryBackend>());
        Resources::ClearOverrides();
        Input::Reset();
        Random::InitState(77);
        Resources::OverrideText(LevelManager::LevelResource(3),
                                "MODE 0\nSIZE 6/6\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 90000/95000/99000\n"
                                "10 10 10 10 10 10\n10 10 10 10 10 10\n10 10 10 10 10 10\n"
                                "10 10 10 10 10 10\n10 10 10 10 10 10\n10 10 10 10 10 10\n");
        Settings::SetInt(kOpenLevelKey, 3);
        Settings::SetInt(kOpenLevelTestKey, 3);
        // Built last, once the level text and the level number are in place for it.
        BuildGameScene();
    }
    void TearDown() override {
        Resources::ClearOverrides();
        Resources::ClearTemplates();
        Input::Reset();
    }
    // Turns a cell into the point where the pointer must be to hit it. It needs the main camera
    // and the level, so it works only after the scene is built.
    Vec2 ScreenOf(int col, int row) const {
        const Vec3 p = Camera::main()->WorldToScreenPoint(
            LevelManager::i()->GetSquare(col, row)->transform().position());
        return {p.x, p.y};
    }

    // Declared before the runner, which is constructed with a reference to it and is destroyed
    // first.
    Engine engine;
    HeadlessRunner runner{engine};
};

TEST_F(SceneChainTest, AChainOfSixDrawsItsLineAndEarnsThePraiseWord) {
    ASSERT_TRUE(runner.RunUntil(
        [] { return LevelManager::i() && LevelManager::i()->gameStatus() == GameState::Playing; }, 15));
    runner.RunFor(0.5f);
    LevelManager* lm = LevelManager::i();
    ASSERT_TRUE(lm->chain().line());
    ASSERT_EQ(lm->flowersPool.size(), 20u);
    // The flowers wait in the pool unseen, with sprite off and particles stopped, until a chain
    // calls for one.
    for (GameObject* f : lm->flowersPool) {
        ASSERT_NE(f->GetComponent<Flower>(), nullptr);
        EXPECT_FALSE(f->GetComponent<SpriteRenderer>()->enabled());
        EXPECT_TRUE(f->GetComponent<ParticleSystem>()->isStopped());
    }
    for (GameObject* w :
         {lm->scene().textGratzWord, lm->scene().textGratzWord1, lm->scene().textGratzWord2}) {
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->activeSelf());
    }

    // Six pieces of one colour along the top row.
    for (int c = 0; c < 6; ++c) lm->GetSquare(c, 0)->item->SetColor(5);
    // The row below alternates colours 0 and 1, so no piece in it matches the chain's colour 5.
    for (int c = 0; c < 6; ++c) lm->GetSquare(c, 1)->item->SetColor(c % 2);
    runner.Press(ScreenOf(0, 0));
    // Starts at column 1, since the press already took column 0, and visits each neighbour in
    // turn.
    for (int c = 1; c < 6; ++c) runner.Move(ScreenOf(c, 0));
    runner.Step(8);
    ASSERT_EQ(lm->chain().destroyAnyway().size(), 6u);
    // The line holds one entry per piece: six, although six pieces have only five gaps between
    // them.
    EXPECT_EQ(lm->chain().line()->lines.size(), 6u);
    EXPECT_TRUE(lm->GetSquare(5, 0)->item->light->activeSelf());
    runner.Release();
    runner.Step();
    // The move is already charged one frame after the release, 20 to 19, before the board has
    // settled.
    EXPECT_EQ(lm->Limit, 19);
    ASSERT_TRUE(runner.RunUntil([&] { return !lm->DragBlocked(); }, 20));
    EXPECT_TRUE(lm->scene().textGratzWord->activeSelf());
    // Dragging is allowed again while the flower is still in the air, so its landing has to be
    // awaited separately.
    EXPECT_TRUE(lm->CheckFlowerStillFly());
    // The word hides itself; the flower lands on a piece and turns it striped.
    auto* word = lm->scene().textGratzWord->GetComponent<PraiseWord>();
    ASSERT_NE(word, nullptr);
    runner.RunFor(word->lifetime() + 0.1f);
    EXPECT_FALSE(lm->scene().textGratzWord->activeSelf());
    ASSERT_TRUE(runner.RunUntil([&] { return !lm->CheckFlowerStillFly(); }, 10));
    runner.RunFor(0.5f);
    int striped = 0;
    for (Item* it : lm->GetItems()) striped += it->IsExtraItem() ? 1 : 0;
    EXPECT_EQ(striped, 1);
    // The line objects are kept after the chain and only switched off, so the count stays at six.
    EXPECT_EQ(lm->chain().line()->lines.size(), 6u);
    for (size_t k = 0; k < lm->chain().line()->lines.size(); ++k)
        EXPECT_FALSE(lm->chain().line()->lines[k]->gameObject()->activeSelf()) << k;
}

}  // namespace
}  // namespace mirlobo
