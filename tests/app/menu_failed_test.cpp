// The failed menu played through scripts: the continues for gems and for a video, the
// video offer once per attempt, a balance too short, the way back to the main menu, and the
// bombs of a continued bomb level.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "match/item.h"
#include "match/level_manager.h"
#include "platform/core/random.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/io/wall_clock.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "progress/init_script.h"
#include "shell/kit/animated_button_delay.h"
#include "shell/menus/menu_failed.h"
#include "tests/app/scripted_game.h"

using namespace mirlobo;
using mirlobo::testing::ScriptedGame;
using mirlobo::testing::ScriptedGameTest;

namespace {

const std::string kFixtures = MIRLOBO_FIXTURES "/levels/";
// A chain of three along the top row: the one move of a one-move level.
const char kChain[] = "set 0,0 0\nset 1,0 0\nset 2,0 0\ndrag 0,0 1,0 2,0\nsettle\n";
// A dialog button acts 0.6 s after its press, a dialog closes 0.25 s after that.
const char kAfterButton[] = "wait 1\n";

class MenuFailedTest : public ScriptedGameTest {
  protected:
    MenuFailedTest() : ScriptedGameTest(7) {}
    void SetUp() override {
        ScriptedGameTest::SetUp();
        StartGame("");
    }

    // Opens a fixture level and loses it with its one move.
    void LoseMoveLevel(const std::string& level) {
        Run("level " + kFixtures + level + "\nsettle\n" + kChain + "expect state GameOver\n");
    }
    MenuFailed* Menu() const {
        GameObject* go = GameObject::Find("MenuFailed");
        return go ? go->GetComponent<MenuFailed>() : nullptr;
    }
    bool MenuShown() const { return Menu() && Menu()->gameObject()->activeInHierarchy(); }
    bool VideoShown() const { return Menu()->watchVideo->activeInHierarchy(); }
    float FrameHeight() const { return Menu()->window->size().y; }
    static LevelManager& Lm() { return *LevelManager::i(); }
};

// The gem continue adds the extra moves, or the extra seconds and one more, and plays on.
struct ContinueCase {
    const char* name;
    const char* level;
    const char* lose;  // what ends the level
    int extraSecs;
    int limitAfter;  // right after the continue
};

class GemContinueTest : public MenuFailedTest, public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(GemContinueTest, AddsTheExtraLimitAndPlaysOn) {
    const ContinueCase& c = GetParam();
    Run(std::string("level ") + kFixtures + c.level + "\nsettle\n");
    Lm().ExtraFailedSecs = c.extraSecs;
    Run(std::string(c.lose) + "expect state GameOver\n");
    ASSERT_TRUE(MenuShown());
    EXPECT_EQ(Lm().Limit, 0);
    const int gems = InitScript::Gems();
    ASSERT_GE(gems, Lm().FailedCost);
    Run("button BuyContinue\n");
    // The continue happens at the button's click; the board plays while the menu closes.
    ASSERT_TRUE(
        game->runner.RunUntil([] { return LevelManager::i()->gameStatus() == GameState::Playing; }, 2));
    EXPECT_EQ(Lm().Limit, c.limitAfter);
    EXPECT_EQ(InitScript::Gems(), gems - Lm().FailedCost);
    Run(kAfterButton);
    EXPECT_FALSE(MenuShown());
    EXPECT_EQ(Lm().gameStatus(), GameState::Playing);
    if (Lm().limitType == LIMIT::TIME) {
        const int before = Lm().Limit;
        Run("wait 3\n");
        EXPECT_EQ(Lm().Limit, before - 3) << "the countdown runs again, once";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, GemContinueTest,
    ::testing::Values(ContinueCase{"Moves", "failed_moves.txt", kChain, 30, 5},
                      // 15 + 1 seconds, of which the countdown takes one at once as it restarts.
                      ContinueCase{"Time", "failed_time.txt", "wait 5\n", 15, 15}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MenuFailedTest, TheVideoIsOfferedOncePerAttemptAndTheGemsStillWork) {
    Run("ads rewarded never\n");
    LoseMoveLevel("failed_moves.txt");
    InitScript::Gems() = 3 * Lm().FailedCost;
    ASSERT_TRUE(MenuShown());
    EXPECT_TRUE(VideoShown());
    EXPECT_FLOAT_EQ(FrameHeight(), Menu()->sizeBig.y);
    EXPECT_GT(Menu()->sizeBig.y, Menu()->sizeSmall.y);
    // No video loads: the video button is grey, says so, and gives nothing.
    EXPECT_TRUE(Menu()->videoButton->gray());
    EXPECT_EQ(Menu()->textVideoDetail->text, "Video not available");
    Run(std::string("button Video\n") + kAfterButton);
    EXPECT_EQ(Lm().gameStatus(), GameState::GameOver);
    EXPECT_EQ(Lm().Limit, 0);
    EXPECT_TRUE(MenuShown());

    // Continued with gems, then lost again in the same attempt: no video, the small frame.
    Run(std::string("button BuyContinue\n") + kAfterButton + "expect Limit 5\n");
    for (int k = 0; k < 5; ++k) Run(kChain);
    Run("expect state GameOver\n");
    ASSERT_TRUE(MenuShown());
    EXPECT_FALSE(VideoShown());
    EXPECT_FLOAT_EQ(FrameHeight(), Menu()->sizeSmall.y);
    const int gems = InitScript::Gems();
    Run(std::string("button BuyContinue\n") + kAfterButton + "expect state Playing\nexpect Limit 5\n");
    EXPECT_EQ(InitScript::Gems(), gems - Lm().FailedCost);

    // A new attempt gets its own offer.
    for (int k = 0; k < 5; ++k) Run(kChain);
    Run(std::string("expect state GameOver\nbutton Again\n") + kAfterButton +
        "settle\nexpect state Playing\n");
    Run(std::string(kChain) + "expect state GameOver\n");
    EXPECT_TRUE(VideoShown());
}

TEST_F(MenuFailedTest, ALevelLostForWantOfAChainNeverOffersTheVideo) {
    // Three cells in a row, an ingredient in the middle: the pieces beside it never touch,
    // and after five reshuffles without a chain the level is lost.
    Run("level " + kFixtures + "no_chain_3x1.txt\nsettle\nset 1,0 0 INGREDIENT:0\n");
    ASSERT_TRUE(
        game->runner.RunUntil([] { return LevelManager::i()->gameStatus() == GameState::GameOver; }, 60));
    EXPECT_TRUE(Lm().cascade().noMatches());
    ASSERT_TRUE(MenuShown());
    EXPECT_FALSE(VideoShown());
    EXPECT_FLOAT_EQ(FrameHeight(), Menu()->sizeSmall.y);
}

TEST_F(MenuFailedTest, TooFewGemsSayHowManyAreMissingAndChangeNothing) {
    LoseMoveLevel("failed_moves.txt");
    InitScript::Gems() = Lm().FailedCost - 1;
    Run(std::string("button BuyContinue\n") + kAfterButton);
    EXPECT_EQ(InitScript::Gems(), Lm().FailedCost - 1);
    EXPECT_EQ(Lm().gameStatus(), GameState::GameOver);
    EXPECT_EQ(Lm().Limit, 0);
    EXPECT_TRUE(MenuShown()) << "the failed menu stays under the gem shop";
    GameObject* shop = GameObject::Find("GemsShop");
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->activeInHierarchy());
}

TEST_F(MenuFailedTest, TheBackKeyGoesToTheMainMenuWithoutTheLifeBack) {
    bool mainBuilt = false;
    game->engine.RegisterScene(1, "main", [&] { mainBuilt = true; });
    LoseMoveLevel("failed_moves.txt");
    const int lives = InitScript::lifes();
    EXPECT_EQ(lives, 4) << "the attempt took a life";
    Run("key Escape\nwait-scene main\n");  // through the fade to black
    EXPECT_TRUE(mainBuilt);
    EXPECT_EQ(game->engine.activeSceneIndex(), 1);
    EXPECT_EQ(InitScript::lifes(), lives);
    EXPECT_EQ(Settings::GetInt("Lifes"), lives);
}

// The menu says why the level ended.
TEST_F(MenuFailedTest, TheReasonNamesTheLimitThatRanOut) {
    const struct {
        const char* level;
        const char* lose;
        const char* reason;
    } cases[] = {{"failed_moves.txt", kChain, "Out of moves"},
                 {"failed_time.txt", "wait 5\n", "Out of time"}};
    for (const auto& c : cases) {
        game.reset();
        game = std::make_unique<ScriptedGame>();
        Run(std::string("level ") + kFixtures + c.level + "\nsettle\n" + c.lose + "expect state GameOver\n");
        ASSERT_TRUE(MenuShown()) << c.level;
        EXPECT_EQ(Menu()->textReason->text, c.reason) << c.level;
    }
}

// Why the level ended, and what was missing: the caption and the goal's icon with its count.
TEST_F(MenuFailedTest, TheMenuSaysWhyAndWhatWasMissing) {
    LoseMoveLevel("failed_moves.txt");
    EXPECT_EQ(Menu()->textReason->text, "Out of moves");
    const int points = Lm().GetScoresOfTargetStars() - LevelManager::Score();
    EXPECT_EQ(Menu()->textMissingCaption->text, "Points still needed: " + std::to_string(points));
    ASSERT_EQ(Menu()->missingIcons->children().size(), 1u);
    GameObject* entry = Menu()->missingIcons->children()[0].get();
    EXPECT_EQ(entry->FindChild("Icon")->GetComponent<Image>()->sprite, "icon_star");
    EXPECT_EQ(entry->FindChild("Count")->GetComponent<Text>()->text, std::to_string(points));
    EXPECT_EQ(Menu()->textLevel->text, "Level " + std::to_string(Lm().currentLevel));
    EXPECT_EQ(Menu()->textScore->text, std::to_string(LevelManager::Score()));
}

// A colour goal's missing entries show the pieces of their colours, with the counts left.
TEST_F(MenuFailedTest, TheMissingColoursShowTheirPieces) {
    LoseMoveLevel("failed_colours.txt");
    std::vector<std::pair<std::string, std::string>> shown;
    for (auto& entry : Menu()->missingIcons->children()) {
        auto* icon = entry->FindChild("Icon")->GetComponent<Image>();
        auto* count = entry->FindChild("Count")->GetComponent<Text>();
        shown.emplace_back(icon->sprite, count->text);
    }
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, Lm().GoalEntryPicture(0));
    EXPECT_FALSE(shown[0].first.empty());
    EXPECT_NE(shown[0].first, shown[1].first) << "yellow and blue have pictures of their own";
    EXPECT_EQ(shown[0].second, std::to_string(Lm().ingrTarget[0].count));
    EXPECT_TRUE(std::filesystem::exists(Resources::AssetPath("sprites/" + shown[1].first + ".svg")))
        << shown[1].first;
}

// The rows of the menu are spread over its height: the buttons keep clear of the frame's
// lower edge (its inner border is 54 units up), and no wide empty band stands between what
// the menu says and the buttons, with or without the line of the points still needed.
TEST_F(MenuFailedTest, TheButtonsKeepClearOfTheLowerEdgeUnderNoWideGap) {
    for (const char* level : {"failed_moves.txt", "failed_colours.txt"}) {
        SCOPED_TRACE(level);
        game.reset();
        game = std::make_unique<ScriptedGame>();
        LoseMoveLevel(level);
        Run("wait 1\n");
        ASSERT_TRUE(VideoShown());
        GameObject* box = Menu()->window->gameObject();
        auto rectOf = [](const GameObject* go) { return go->GetComponent<RectTransform>()->canvasRect(); };
        const Rect frame = rectOf(box);
        float buttonsBottom = frame.y + frame.height;
        for (const char* name : {"Again", "Map"})
            buttonsBottom = std::min(buttonsBottom, rectOf(box->FindChild(name)).y);
        EXPECT_GE(buttonsBottom - frame.y, 90.f) << "the buttons crowd the lower edge";
        // The lowest of the shown texts and goal icons over the video button.
        float contentBottom = frame.y + frame.height;
        for (const auto& child : box->children())
            if (const Text* t = child->GetComponent<Text>(); t && !t->text.empty())
                contentBottom = std::min(contentBottom, rectOf(child.get()).y);
        for (const auto& icon : Menu()->missingIcons->children())
            contentBottom = std::min(contentBottom, rectOf(icon.get()).y);
        const Rect video = rectOf(Menu()->videoButton->gameObject());
        const float gap = contentBottom - (video.y + video.height);
        EXPECT_GE(gap, 10.f) << "the video button comes too close to the texts";
        EXPECT_LE(gap, 120.f) << "a wide empty band over the buttons";
    }
}

// The close button leaves the lost level for the map of this scene.
TEST_F(MenuFailedTest, TheCloseButtonGoesBackToTheMap) {
    LoseMoveLevel("failed_moves.txt");
    Run(std::string("button Close\n") + kAfterButton + "expect state Map\n");
    EXPECT_FALSE(MenuShown());
}

int BombsOnBoard(int* lowestTimer) {
    int n = 0;
    *lowestTimer = 1000;
    for (Item* piece : LevelManager::i()->GetItems())
        if (piece->CurrentType == ItemsTypes::BOMB) {
            ++n;
            *lowestTimer = std::min(*lowestTimer, piece->bombTimer);
        }
    return n;
}

// A bomb runs out and ends the level; the continue puts the bombs back, with full counters.
TEST_F(MenuFailedTest, ABombLevelContinueRechargesTheBombs) {
    Run("level " + kFixtures + "bombs_5x5.txt\nwait 2\n");
    Lm().Limit = 3;
    // One bomb about to run out, two more; the chain elsewhere is the move that ticks them.
    std::string setup;
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col)
            setup += "set " + std::to_string(col) + "," + std::to_string(row) + " " +
                     std::to_string(1 + (col + row) % 3) + "\n";
    setup += "set 4,4 3 BOMB:1\nset 4,3 2 BOMB:9\nset 3,4 1 BOMB:9\n";
    setup += "set 0,0 0\nset 1,0 0\nset 2,0 0\ndrag 0,0 1,0 2,0\n";
    Run(setup);
    ASSERT_TRUE(
        game->runner.RunUntil([] { return LevelManager::i()->gameStatus() == GameState::GameOver; }, 20));
    Run("wait 1\n");
    int lowest = 0;
    EXPECT_LT(BombsOnBoard(&lowest), 3) << "the bomb that ran out is gone";
    Run(std::string("button BuyContinue\n") + kAfterButton);
    int beforePlay = 0;
    BombsOnBoard(&beforePlay);
    EXPECT_EQ(beforePlay, Lm().bombTimer) << "the bombs left are recharged before play resumes";
    Run("wait 2\n");
    EXPECT_EQ(Lm().gameStatus(), GameState::Playing);
    EXPECT_EQ(BombsOnBoard(&lowest), Lm().bombsCollect - Lm().goalTracker().TargetBombs());
    EXPECT_GE(lowest, 2) << "no bomb is left to run out at the next move";
}

}  // namespace
