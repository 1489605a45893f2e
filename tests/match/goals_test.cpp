/*
 * Checks the level goals from two sides: the win and loss rule on a bare controller, and the
 * pieces that fly to the goal display, the end-of-level bonus and the refund of a life in a full
 * game scene. The first fixture pokes goal fields into the controller and calls the rule directly.
 * The second stores a level text as a resource, builds the scene from it and moves simulated time
 * forward until a wanted state is reached. The score is a static that outlives a controller, so
 * both fixtures zero it before and after a test. The saved-progress key names are compared last,
 * without a scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "match/flower.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "match/square.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/headless/headless.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/render/sprite_renderer.h"
#include "progress/init_script.h"
#include "shell/audio/sound_base.h"
#include "shell/scenes/game_scene.h"

#include "support/level_text.h"

using namespace mirlobo;

namespace {

// The default token "10" is a plain cell; the test that needs block layers passes "20" instead.
std::string Level(const std::string& head, int cols, int rows, const std::string& token = "10") {
    return mirlobo::testing::LevelText(head, cols, rows, token);
}

// The win and loss rule needs no board: a bare controller with the goal fields set.
class WinLoseTest : public ::testing::Test {
  protected:
    // Settings go to memory, so a test starts without stored values and leaves none on disk. The
    // tick comes before the status and star limits are set, so nothing the component does in its
    // first frame can overwrite them.
    void SetUp() override {
        Settings::Use(std::make_unique<MemoryBackend>());
        LevelManager::Statics().Score = 0;
        root = GameObject::Create("LevelManager");
        lm = root->AddComponent<LevelManager>();
        engine.Tick(1.f / 60);
        lm->GameStatus = GameState::Playing;
        lm->star1 = 100;
        lm->star2 = 200;
        lm->star3 = 300;
    }
    void TearDown() override { LevelManager::Statics().Score = 0; }
    // The engine is a member, so it exists before SetUp creates objects and lives until after
    // TearDown. The two pointers below are plain observers that the tests never delete.
    Engine engine;
    GameObject* root = nullptr;
    LevelManager* lm = nullptr;
};

TEST_F(WinLoseTest, GoalAndFirstStarDecideWhenTheLimitRunsOut) {
    // The star limits are the 100, 200 and 300 of SetUp. A met goal together with the required
    // score wins at once, even with moves left; otherwise the level goes on until the limit is 0
    // and is then lost. For example, 199 points against star 2 (200) with limit 0 is GameOver,
    // while 200 points with 5 moves left is already PreWinAnimations.
    const struct {
        const char* name;
        Target target;
        // bombs is the number already landed and bombsCollect the number required, so 2 of 3 fails
        // and 3 of 3 passes. More than required also meets the goal, but does not make up for a
        // score below the star.
        int score, limit, blocks, bombs, bombsCollect;
        CollectStars starsGoal;
        GameState expected;
    } cases[] = {
        {"blocks cleared below star 1 with moves left", Target::BLOCKS, 50, 3, 0, 0, 0, CollectStars::STAR_1,
         GameState::Playing},
        {"blocks cleared below star 1 on the last move", Target::BLOCKS, 50, 0, 0, 0, 0, CollectStars::STAR_1,
         GameState::GameOver},
        {"blocks cleared at star 1", Target::BLOCKS, 100, 3, 0, 0, 0, CollectStars::STAR_1,
         GameState::PreWinAnimations},
        {"blocks left at star 3", Target::BLOCKS, 900, 3, 1, 0, 0, CollectStars::STAR_1, GameState::Playing},
        {"score goal of star 2 reached", Target::SCORE, 200, 5, 0, 0, 0, CollectStars::STARS_2,
         GameState::PreWinAnimations},
        {"score goal of star 2 missed at the end", Target::SCORE, 199, 0, 0, 0, 0, CollectStars::STARS_2,
         GameState::GameOver},
        {"score goal of star 3 with star 2 only", Target::SCORE, 250, 2, 0, 0, 0, CollectStars::STARS_3,
         GameState::Playing},
        {"two bombs of three at the end", Target::BOMBS, 500, 0, 0, 2, 3, CollectStars::STAR_1,
         GameState::GameOver},
        {"three bombs of three at the end", Target::BOMBS, 500, 0, 0, 3, 3, CollectStars::STAR_1,
         GameState::PreWinAnimations},
        {"four bombs of three below star 1", Target::BOMBS, 20, 0, 0, 4, 3, CollectStars::STAR_1,
         GameState::GameOver},
    };
    // One controller serves all cases, so each pass writes every field the table varies. The
    // status has to go back to Playing as well, because the case before may have left it at
    // GameOver or PreWinAnimations.
    for (const auto& c : cases) {
        lm->GameStatus = GameState::Playing;
        lm->target = c.target;
        LevelManager::Statics().Score = c.score;
        lm->Limit = c.limit;
        lm->SetTargetBlocks(c.blocks);
        // The landed count lives in the goal tracker and the required count in the controller, so
        // a bomb case has to set both.
        lm->goalTracker().SetTargetBombsForTest(c.bombs);
        lm->bombsCollect = c.bombsCollect;
        lm->starsTargetCount = c.starsGoal;
        lm->CheckWinLose();
        EXPECT_EQ(lm->gameStatus(), c.expected) << c.name;
        lm->StopAllCoroutines();  // the end-of-level bonus is not under test here
    }
}

// The last value of an entry is what is still to be collected. With one piece missing in the
// second entry and the limit at -2, the rule raises the limit to 0 and ends the level. Once that
// count is 0 the same score of 150, past star 1 at 100, wins with 4 moves left.
TEST_F(WinLoseTest, CollectGoalsAreMetWhenNothingIsLeftAndTheLimitNeverGoesBelowZero) {
    lm->target = Target::ITEMS;
    lm->ingrTarget = {{"", "", false, 0}, {"", "", false, 1}};
    LevelManager::Statics().Score = 150;
    lm->Limit = -2;
    lm->CheckWinLose();
    EXPECT_EQ(lm->Limit, 0);
    EXPECT_EQ(lm->gameStatus(), GameState::GameOver);
    lm->GameStatus = GameState::Playing;
    lm->ingrTarget[1].count = 0;
    lm->Limit = 4;
    lm->CheckWinLose();
    EXPECT_EQ(lm->gameStatus(), GameState::PreWinAnimations);
    lm->StopAllCoroutines();
}

// For a score goal the wording only selects the form of the text and is not itself filled in: "%n
// or %s" contains both marks, yet gives just the points sentence, so %n takes precedence. The
// numbers come from the goal star: STARS_2 gives 2500 points (star2) or 2 stars. The other goals
// take a fixed text by key.
TEST_F(WinLoseTest, GoalDescriptionsComeFromTheirKeys) {
    lm->star1 = 1000;
    lm->star2 = 2500;
    lm->starsTargetCount = CollectStars::STARS_2;
    const struct {
        Target target;
        const char* wording;
        std::string text;
    } cases[] = {
        {Target::SCORE, "Get %n points", "Get 2500 points"},
        {Target::SCORE, "Win %s stars", "Get 2 stars"},
        {Target::SCORE, "%n or %s", "Get 2500 points"},
        {Target::COLLECT, "", LevelManager::TargetText("TargetCollect")},
        {Target::ITEMS, "", LevelManager::TargetText("TargetItems")},
        {Target::BLOCKS, "", LevelManager::TargetText("TargetBlocks")},
        {Target::CAGES, "", LevelManager::TargetText("TargetCages")},
        {Target::BOMBS, "", LevelManager::TargetText("TargetBombs")},
    };
    for (const auto& c : cases) {
        lm->target = c.target;
        // The links are copied, changed and attached again, so the rest of the display stays
        // connected as it was. Slot 6 holds the wording under test and the other six are empty.
        HudLinks links = lm->hud();
        links.targetDiscriptions = std::vector<std::string>(7, "");
        links.targetDiscriptions[6] = c.wording;
        lm->AttachHud(links);
        EXPECT_EQ(lm->GetTargetDescription(), c.text) << c.wording;
    }
    // A missing key does not fail but returns the key followed by "not found". Searching for that
    // phrase therefore shows that the five goal texts really exist.
    for (const char* key : {"TargetCollect", "TargetItems", "TargetBlocks", "TargetCages", "TargetBombs"})
        EXPECT_EQ(LevelManager::TargetText(key).find("not found"), std::string::npos) << key;
    EXPECT_EQ(LevelManager::TargetText("TargetNothing"), "TargetNothing not found");
}

// Three entries are present throughout, and only the goal changes. COLLECT answers with the number
// of entries, ITEMS with 6 regardless of them, and goals without ingredients with 0.
TEST_F(WinLoseTest, ActualIngredientsByGoal) {
    lm->ingrTarget = {{}, {}, {}};
    const struct {
        Target target;
        int expected;
    } cases[] = {{Target::COLLECT, 3}, {Target::ITEMS, 6}, {Target::SCORE, 0}, {Target::BOMBS, 0}};
    for (const auto& c : cases) {
        lm->target = c.target;
        EXPECT_EQ(lm->GetActualIngredients(), c.expected);
    }
}

// The whole game scene, opened on a level and played to Playing.
class GoalSceneTest : public ::testing::Test {
  protected:
    // The fixed seed makes the boards repeatable. Overrides, time scale and score are global
    // state, so values left by an earlier test are reset here before a scene is built.
    void SetUp() override {
        Settings::Use(std::make_unique<MemoryBackend>());
        Resources::ClearOverrides();
        Random::InitState(77);
        Time::timeScale() = 1;
        LevelManager::Statics().Score = 0;
    }
    void TearDown() override {
        Resources::ClearOverrides();
        LevelManager::Statics().Score = 0;
    }
    // The level text and both level keys must be in place before BuildGameScene, because the scene
    // reads them when it starts. Failing to reach Playing is recorded but does not stop the
    // function: a fatal gtest assertion cannot be used where a value is returned.
    LevelManager* Open(int n, const std::string& text) {
        Resources::OverrideText(LevelManager::LevelResource(n), text);
        Settings::SetInt(kOpenLevelKey, n);
        Settings::SetInt(kOpenLevelTestKey, n);
        CreateAudioServices();
        BuildGameScene();
        EXPECT_TRUE(RunUntilState(GameState::Playing));
        runner.RunFor(1.5f);  // the first pieces land
        return LevelManager::i();
    }
    // The manager is tested for null first, since the wait may begin before the scene has one. The
    // result is false if the state is not reached within the given seconds.
    bool RunUntilState(GameState s, float seconds = 15) {
        return runner.RunUntil([&] { return LevelManager::i() && LevelManager::i()->gameStatus() == s; },
                               seconds);
    }
    // Flight copies alive now.
    int FlightCount() const {
        int n = 0;
        // Finished copies are skipped rather than removed, so flights[0] keeps meaning the first
        // copy a test tracked.
        for (const Ref<GameObject>& f : flights)
            if (f && !f->destroyed()) ++n;
        return n;
    }
    // Remembers the flight copies made by the call.
    template <class Fn>
    void Track(Fn&& fn) {
        // This relies on new renderers being appended to the global list: whatever stands at or
        // after the old size was made by fn. A call that also removed renderers would shift the
        // list and could hide a copy. The name filter leaves out other objects the call creates.
        const size_t before = Renderer::All().size();
        fn();
        const auto& all = Renderer::All();
        for (size_t k = before; k < all.size(); ++k)
            if (all[k]->gameObject()->name == "TargetFlight")
                flights.push_back(Ref<GameObject>(all[k]->gameObject()));
    }
    // Takes the first piece without a special type and recolours it, so the test does not depend
    // on the random board. Two calls can return the same piece, and the later colour then replaces
    // the earlier one. Null means that the board has no plain piece.
    Item* PieceOf(LevelManager* lm, int colour) {
        for (Item* it : lm->GetItems())
            if (it->CurrentType == ItemsTypes::NONE) {
                it->SetColor(colour);
                return it;
            }
        return nullptr;
    }

    // The order matters: the runner keeps a reference to the engine and must be built after it,
    // and the flight references are destroyed before either.
    Engine engine;
    HeadlessRunner runner{engine};
    std::vector<Ref<GameObject>> flights;
};

// The level asks for 2 pieces of colour 1 (entry 0) and 5 of colour 3 (entry 1). The star limits
// are far out of reach, so meeting an entry cannot end the level during the test.
TEST_F(GoalSceneTest, CollectedPiecesFlyToTheirEntryAndExtraOnesLeaveTheCountAtZero) {
    LevelManager* lm = Open(
        4, Level("MODE 2\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100000/200000/300000\nCOLLECT COUNT 2/5\n"
                 "COLLECT ITEMS 1/3\n",
                 6, 6));
    ASSERT_EQ(lm->ingrTarget.size(), 2u);
    GameObject* entry0 = lm->hud().ingrObject->FindChild("Ingr0");
    ASSERT_NE(entry0, nullptr);
    const Vec3 goal = LevelManager::InterfaceWorldPoint(entry0);
    Item* a = PieceOf(lm, 1);
    ASSERT_NE(a, nullptr);
    // The check does not use the piece up, so passing the same one twice counts twice: 2, 1, 0.
    // The counts fall during the call, while the copies are still on their way.
    Track([&] { lm->CheckCollectedTarget(a->gameObject()); });
    Track([&] { lm->CheckCollectedTarget(a->gameObject()); });
    EXPECT_EQ(lm->ingrTarget[0].count, 0);
    EXPECT_EQ(lm->ingrTarget[1].count, 5);
    ASSERT_EQ(FlightCount(), 2);
    EXPECT_TRUE(lm->goalTracker().ingredientFly());
    auto* sr = flights[0]->GetComponent<SpriteRenderer>();
    // The copy shows the piece's sprite for colour 1 and flies at half size; a bomb flies at a
    // quarter.
    EXPECT_EQ(sr->sprite, a->items[1]);
    EXPECT_FLOAT_EQ(flights[0]->transform().localScale.x, 0.5f);
    // The entry is full: a third piece starts nothing.
    Track([&] { lm->CheckCollectedTarget(a->gameObject()); });
    EXPECT_EQ(FlightCount(), 2);
    EXPECT_EQ(lm->ingrTarget[0].count, 0);
    // A piece of another colour counts for entry 1.
    Track([&] { lm->CheckCollectedTarget(PieceOf(lm, 3)->gameObject()); });
    EXPECT_EQ(lm->ingrTarget[1].count, 4);
    EXPECT_EQ(FlightCount(), 3);

    // The copies spin on their way and end at the goal icon.
    Vec3 last{};
    float spin = 0;
    // Position and rotation are noted while the first copy exists, because they cannot be read
    // after it is destroyed. What remains is its last frame before arrival, hence the tolerances.
    // The wait ends when all three copies are gone.
    ASSERT_TRUE(runner.RunUntil(
        [&] {
            if (flights[0] && !flights[0]->destroyed()) {
                last = flights[0]->transform().position();
                spin = flights[0]->transform().localRotation;
            }
            return FlightCount() == 0;
        },
        5));
    EXPECT_NEAR(last.x, goal.x, 0.05f);
    EXPECT_NEAR(last.y, goal.y, 0.3f);
    // The rotation is not wrapped at 360, so a larger value proves more than one full turn.
    EXPECT_GT(spin, 360.f);
    EXPECT_FALSE(lm->goalTracker().ingredientFly());
    EXPECT_EQ(lm->ingrTarget[0].count, 0);
    EXPECT_EQ(lm->gameStatus(), GameState::Playing);  // below the first star
}

// The token "20" puts a block layer on the cells, which gives the level its count and switches the
// block display on.
TEST_F(GoalSceneTest, BlockLayersFlyOnlyWhereTheDisplayHasAPlaceForThem) {
    LevelManager* lm = Open(
        5, Level("MODE 3\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100000/200000/300000\n", 5, 5, "20"));
    ASSERT_GT(lm->TargetBlocks(), 0);
    ASSERT_TRUE(lm->hud().blocksObject->activeSelf());
    Square* cell = lm->GetSquare(2, 2);
    ASSERT_TRUE(cell && !cell->block.empty());
    GameObject* layer = cell->block.back()->gameObject();
    Track([&] { lm->CheckCollectedTarget(layer); });
    ASSERT_EQ(FlightCount(), 1);
    EXPECT_EQ(flights[0]->GetComponent<SpriteRenderer>()->sprite,
              layer->GetComponent<SpriteRenderer>()->sprite);
    // A plain piece is no goal here.
    Track([&] { lm->CheckCollectedTarget(PieceOf(lm, 0)->gameObject()); });
    EXPECT_EQ(FlightCount(), 1);
    // With no block left nothing flies.
    lm->SetTargetBlocks(0);
    // The same layer that flew before is passed again, so the count of 0 is the one difference
    // that stops it.
    Track([&] { lm->CheckCollectedTarget(layer); });
    EXPECT_EQ(FlightCount(), 1);
}

TEST_F(GoalSceneTest, ScoreGoalStartsNoFlight) {
    LevelManager* lm = Open(6,
                            Level("MODE 0\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100000/200000/300000\n", 5, 5));
    Track([&] { lm->CheckCollectedTarget(PieceOf(lm, 0)->gameObject()); });
    EXPECT_EQ(FlightCount(), 0);
    EXPECT_FALSE(lm->goalTracker().ingredientFly());
}

// One bomb is required and the score of 50 is above every star limit, so the bomb alone decides.
// Unlike a collected piece, it counts on landing: 0 during the flight and 1 after it. The test
// does not call the win check itself; the landing leads to it.
TEST_F(GoalSceneTest, ALandedBombCountsAndTheLastOneWinsTheLevel) {
    LevelManager* lm = Open(8, Level("MODE 5\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 10/20/30\nBOMBS 1/9\n", 5, 5));
    LevelManager::Statics().Score = 50;
    Item* bomb = PieceOf(lm, 2);
    ASSERT_NE(bomb, nullptr);
    bomb->CurrentType = bomb->debugType = ItemsTypes::BOMB;
    Track([&] { lm->CheckCollectedTarget(bomb->gameObject()); });
    ASSERT_EQ(FlightCount(), 1);
    EXPECT_FLOAT_EQ(flights[0]->transform().localScale.x, 0.25f);
    EXPECT_EQ(lm->goalTracker().TargetBombs(), 0);
    ASSERT_TRUE(runner.RunUntil([&] { return FlightCount() == 0; }, 5));
    EXPECT_EQ(lm->goalTracker().TargetBombs(), 1);
    EXPECT_EQ(lm->gameStatus(), GameState::PreWinAnimations);
}

// Counts the bonus flowers launched until the end of the bonus.
struct FlowerCounter {
    // One flag for each pool slot, holding whether its flower was flying at the last sample. A
    // launch is a change from not flying to flying, so a flower taken from the pool again counts
    // again. Sampling has to be frequent, or a landing and relaunch between two samples is missed.
    std::vector<bool> was;
    int launched = 0;
    void Sample(const LevelManager* lm) {
        // The pool can grow during the bonus. Resizing keeps the known flags and starts new slots
        // as not flying, so their first flight is counted.
        was.resize(lm->flowersPool.size(), false);
        for (size_t k = 0; k < lm->flowersPool.size(); ++k) {
            auto* f = lm->flowersPool[k]->GetComponent<Flower>();
            const bool now = f && f->flying();
            if (now && !was[k]) ++launched;
            was[k] = now;
        }
    }
};

// Twelve moves remain, but the bonus launches only eight flowers and still brings the limit to 0.
// The stored 3 stars and 99999 points beat this run's single star, so saving the win must leave
// both alone.
TEST_F(GoalSceneTest, TwelveMovesLeftGiveEightFlowersAndStoredStarsNeverDrop) {
    LevelManager* lm = Open(
        7, Level("MODE 0\nLIMIT 0/12\nCOLOR LIMIT 4\nSTARS 10/20000/30000\nGETSTARS 1\n", 6, 6));
    Settings::SetInt(LevelStarsKey(7), 3);
    Settings::SetInt(LevelScoreKey(7), 99999);
    lm->showPopupScores = false;
    // The points go through PopupScore instead of straight into the static score, and 10 points
    // reach the first star exactly.
    lm->PopupScore(10, {0, 0, 0}, 0);
    ASSERT_EQ(lm->goalTracker().stars(), 1);
    lm->CheckWinLose();
    ASSERT_EQ(lm->gameStatus(), GameState::PreWinAnimations);
    FlowerCounter flowers;
    int lowestLimit = lm->Limit;
    ASSERT_TRUE(runner.RunUntil(
        [&] {
            // The sample comes before the state test, so the frame in which the level is won is
            // counted too.
            flowers.Sample(lm);
            lowestLimit = std::min(lowestLimit, lm->Limit);
            return lm->gameStatus() == GameState::Win;
        },
        120));
    EXPECT_EQ(flowers.launched, 8);
    EXPECT_EQ(lm->Limit, 0);
    EXPECT_EQ(runner.audio().Heard("complete_1"), 1);
    EXPECT_EQ(Settings::GetInt(LevelStarsKey(7)), 3);
    EXPECT_EQ(Settings::GetInt(LevelScoreKey(7)), 99999);
    // The bonus goes on until no special piece is left on the board.
    EXPECT_TRUE(lm->GetAllExtraItems().empty());
}

// Limit kind 1 is time: 40 seconds left give three flowers, not one per second or per move. The
// run passes star 2 (20 points) with 25, so it replaces the stored 1 star and 5 points.
TEST_F(GoalSceneTest, ATimeLevelGivesThreeFlowersAndRecordsABetterResult) {
    LevelManager* lm = Open(
        9, Level("MODE 0\nLIMIT 1/40\nCOLOR LIMIT 4\nSTARS 10/20/30000\nGETSTARS 2\n", 6, 6));
    Settings::SetInt(LevelStarsKey(9), 1);
    Settings::SetInt(LevelScoreKey(9), 5);
    lm->showPopupScores = false;
    lm->PopupScore(25, {0, 0, 0}, 0);
    ASSERT_EQ(lm->goalTracker().stars(), 2);
    lm->CheckWinLose();
    ASSERT_EQ(lm->gameStatus(), GameState::PreWinAnimations);
    FlowerCounter flowers;
    ASSERT_TRUE(runner.RunUntil(
        [&] {
            flowers.Sample(lm);
            return lm->gameStatus() == GameState::Win;
        },
        120));
    EXPECT_EQ(flowers.launched, 3);
    EXPECT_EQ(lm->Limit, 0);
    EXPECT_EQ(Settings::GetInt(LevelStarsKey(9)), 2);
    // The bonus may add points after the 25, so the lower bound is checked here and the exact
    // match with the final score next.
    EXPECT_GE(Settings::GetInt(LevelScoreKey(9)), 25);
    EXPECT_EQ(Settings::GetInt(LevelScoreKey(9)), LevelManager::Score());
}

// A level costs a life when it is prepared; winning it gives the life back unless the game
// is set to take one for every game.
TEST_F(GoalSceneTest, AWinGivesTheLifeBackUnlessEveryGameCostsOne) {
    // Clearing the settings makes each pass a first launch, with five lives before the level takes
    // one.
    for (bool losing : {false, true}) {
        Settings::DeleteAll();
        LevelManager* lm = Open(
            3, Level("MODE 0\nLIMIT 0/2\nCOLOR LIMIT 4\nSTARS 10/20000/30000\nGETSTARS 1\n", 6, 6));
        ASSERT_NE(InitScript::Instance(), nullptr);
        // The flag is set after the level has taken its life, so it affects only whether the win
        // returns it.
        InitScript::Instance()->losingLifeEveryGame = losing;
        ASSERT_EQ(InitScript::lifes(), 4) << "five at the first launch, one spent on the level";
        lm->showPopupScores = false;
        lm->PopupScore(10, {0, 0, 0}, 0);
        lm->CheckWinLose();
        ASSERT_EQ(lm->gameStatus(), GameState::PreWinAnimations);
        // One step after the win is decided is enough for the refund, which must show both in the
        // running count and in the stored one.
        runner.Step();
        EXPECT_EQ(InitScript::lifes(), losing ? 4 : 5) << "losingLifeEveryGame " << losing;
        EXPECT_EQ(Settings::GetInt(kLifesKey), losing ? 4 : 5);
        ASSERT_TRUE(RunUntilState(GameState::Win, 60));
        EXPECT_EQ(InitScript::lifes(), losing ? 4 : 5) << "once per win";
    }
}

// The key names are the save format: a game saved by an earlier build must still be found.
TEST(ProgressKeysTest, KeepTheNamesSavedGamesUse) {
    struct Case {
        std::string key;
        const char* stored;
    };
    // The star key pads the level number to three digits and the score key does not: level 7 gives
    // "007" in one and "7" in the other, while 123 looks alike in both.
    const Case cases[] = {
        {kOpenLevelKey, "OpenLevel"},
        {kOpenLevelTestKey, "OpenLevelTest"},
        {kLifesKey, "Lifes"},
        {LevelStarsKey(7), "Level.007.StarsCount"},
        {LevelStarsKey(123), "Level.123.StarsCount"},
        {LevelScoreKey(7), "Score7"},
        {LevelScoreKey(123), "Score123"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.key, c.stored);
}

}  // namespace
