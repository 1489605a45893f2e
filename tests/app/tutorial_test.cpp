// The first level's tutorial, played headless: when the overlay shows, which chain it draws
// above itself and in which order the hand traces it, how the first touch dismisses it for
// the rest of the game scene, and the levels that never show it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/state_dump.h"
#include "boosts/hand_tutorial.h"
#include "boosts/tutorial_manager.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "match/square.h"
#include "match/tips_manager.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/io/wall_clock.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/graphic.h"
#include "shell/kit/menu_texts.h"
#include "tests/app/scripted_game.h"

using namespace mirlobo;
using mirlobo::testing::ScriptedGame;
using mirlobo::testing::ScriptedGameTest;

namespace {

class TutorialTest : public ScriptedGameTest {
  protected:
    TutorialTest() : ScriptedGameTest(11) {}
    void SetUp() override {
        ScriptedGameTest::SetUp();
        StartGame();
    }

    static LevelManager& Lm() { return *LevelManager::i(); }
    static TutorialManager& Tutorial() {
        return *GameObject::Find("TutorialManager")->GetComponent<TutorialManager>();
    }
    static bool Shown() { return DumpValue(DumpState(), "tutorial") == "true"; }
    static GameObject* Hand() { return Tutorial().tutorial->FindChild("Hand"); }
    static SpriteRenderer& HandSprite() { return *Hand()->GetComponent<SpriteRenderer>(); }
    static int FloorOrder(const Item& piece) {
        return piece.square->GetComponent<SpriteRenderer>()->sortingOrder;
    }
    static bool Adjacent(const Item& a, const Item& b) {
        return std::abs(a.square->col - b.square->col) <= 1 && std::abs(a.square->row - b.square->row) <= 1;
    }
    // Runs frames until the overlay shows (at most 5 s of game time).
    bool RunUntilShown() {
        return game->runner.RunUntil([] { return Shown(); }, 5);
    }
    // The screen point of the cell's centre, as the script's cells are given.
    static std::string CellOf(const Item& piece) {
        return std::to_string(piece.square->col) + "," + std::to_string(piece.square->row);
    }
};

TEST_F(TutorialTest, LevelOneShowsTheOverlayOnlyOnceTheHintSearchKnowsAChain) {
    Run("level 1\n");
    ASSERT_EQ(Lm().gameStatus(), GameState::Playing);
    // The search waits a second before its first scan: until then nothing is shown.
    while (!TipsManager::THIS()->chainKnown) {
        ASSERT_FALSE(Shown()) << "shown before a chain was known";
        game->runner.Step();
        ASSERT_LT(Time::time(), 60.f) << "the hint search never found a chain";
    }
    game->runner.Step(2);
    EXPECT_TRUE(Shown());
    // The caption is the table's text, shown with the overlay.
    EXPECT_NE(DumpValue(DumpState(), "texts").find(MenuText("Tutorial")), std::string::npos);
}

TEST_F(TutorialTest, TheShownChainIsAPossibleChainDrawnAboveTheOverlay) {
    Run("level 1\n");
    ASSERT_TRUE(RunUntilShown());
    const std::vector<Ref<Item>>& chain = Tutorial().items;
    ASSERT_EQ(chain.size(), 3u);
    for (size_t k = 0; k < chain.size(); ++k) {
        ASSERT_TRUE(chain[k]);
        EXPECT_EQ(chain[k]->COLOR, chain[0]->COLOR);
        if (k > 0) {
            EXPECT_TRUE(Adjacent(*chain[k - 1], *chain[k]))
                << "piece " << k << " does not touch the one before";
        }
    }
    // The chain's cells and pieces lie above the overlay, every other one under it.
    const int overlay = Tutorial().overlay->sortingOrder;
    for (Square* sq : Lm().GetSquares()) {
        const Item* piece = sq->item.get();
        if (!piece) continue;
        bool inChain = false;
        for (const Ref<Item>& c : chain) inChain = inChain || c.get() == piece;
        SCOPED_TRACE(CellOf(*piece));
        if (inChain) {
            EXPECT_EQ(FloorOrder(*piece), 4);
            EXPECT_EQ(piece->sprRenderer->sortingOrder, 6);
            EXPECT_GT(FloorOrder(*piece), overlay);
        } else {
            EXPECT_LT(FloorOrder(*piece), overlay);
            EXPECT_LT(piece->sprRenderer->sortingOrder, overlay);
        }
    }
    EXPECT_GT(HandSprite().sortingOrder, 6) << "the hand is drawn over the chain";
    // Drawing the chain as the hand shows it is a move the board takes.
    const int moves = Lm().Limit;
    Run("drag " + CellOf(*chain[0]) + " " + CellOf(*chain[1]) + " " + CellOf(*chain[2]) + "\nsettle\n");
    EXPECT_EQ(Lm().Limit, moves - 1);
    EXPECT_GE(LevelManager::Score(), 30);
}

TEST_F(TutorialTest, TheFirstTouchHidesItForTheRestOfTheGameScene) {
    Run("level 1\n");
    ASSERT_TRUE(RunUntilShown());
    const std::vector<Ref<Item>> chain = Tutorial().items;
    // The touch that dismisses it also starts a chain, as any touch on the board does.
    Run("press " + CellOf(*chain[0]) + "\nframe 0.016\n");
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(Tutorial().showed);
    ASSERT_EQ(Lm().chain().destroyAnyway().size(), 1u);
    EXPECT_EQ(Lm().chain().destroyAnyway()[0].get(), chain[0].get());
    for (const Ref<Item>& piece : chain) {
        EXPECT_EQ(FloorOrder(*piece), 0) << "the chain's cells are back in the board";
        EXPECT_EQ(piece->sprRenderer->sortingOrder, 2);
    }
    EXPECT_EQ(DumpValue(DumpState(), "texts").find(MenuText("Tutorial")), std::string::npos);
    // Later hints, a later move, and level 1 played again in the same scene: never again.
    Run("release\nwait 6\n");
    EXPECT_FALSE(Shown());
    Run("level 1\nwait 6\n");
    EXPECT_FALSE(Shown());
    // A new game scene offers it again.
    Run("restart\nframe 0.016\nlevel 1\n");
    EXPECT_TRUE(RunUntilShown());
}

TEST_F(TutorialTest, OtherLevelsNeverShowItAndTheirTouchesDoNotDismissIt) {
    for (const char* level : {"2", "3"}) {
        SCOPED_TRACE(level);
        Run(std::string("level ") + level + "\nwait 6\n");
        EXPECT_FALSE(Shown());
        EXPECT_TRUE(Tutorial().items.empty());
        const Item* piece = nullptr;
        for (Square* sq : Lm().GetSquares())
            if (!piece && sq->item) piece = sq->item.get();
        ASSERT_TRUE(piece);
        Run("tap " + CellOf(*piece) + "\nwait 1\n");
        EXPECT_FALSE(Tutorial().showed);
    }
    Run("level 1\n");
    EXPECT_TRUE(RunUntilShown()) << "touches on other levels left the tutorial to come";
}

TEST_F(TutorialTest, LeavingTheBoardUntouchedTakesTheOverlayAwayAndOffersItAgain) {
    Run("level 1\n");
    ASSERT_TRUE(RunUntilShown());
    Run("button Pause\nbutton Quit\nwait 1\nbutton Yes\nwait 2\n");
    ASSERT_EQ(Lm().gameStatus(), GameState::Map);
    EXPECT_FALSE(Shown()) << "the overlay stayed over the map";
    EXPECT_FALSE(Tutorial().showed);
    Run("marker 1\nbutton Play\nwait 1\n");
    EXPECT_TRUE(RunUntilShown());
    for (const Ref<Item>& piece : Tutorial().items) {
        ASSERT_TRUE(piece) << "the chain is one of the new board";
        EXPECT_EQ(FloorOrder(*piece), 4);
    }
}

// One hand cycle sampled frame by frame: fade in on the first piece, two straight moves at
// 3 units a second, a fade out on the last piece, a rest of 2 s, and the next cycle.
TEST_F(TutorialTest, TheHandTracesTheChainFromEndToEndAndStartsAgain) {
    Run("level 1\n");
    ASSERT_TRUE(RunUntilShown());
    const std::vector<Vec3> p = Tutorial().GetItemsPositions();
    ASSERT_EQ(p.size(), 3u);
    for (size_t k = 0; k < p.size(); ++k) {
        const Vec3 piece = Tutorial().items[k]->transform().position();
        EXPECT_FLOAT_EQ(p[k].x, piece.x + 1);
        EXPECT_FLOAT_EQ(p[k].y, piece.y - 1);
    }
    auto near = [](Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y) < 1e-3f; };
    auto onSegment = [](Vec3 a, Vec3 b, Vec3 x) {
        const float ab = std::hypot(b.x - a.x, b.y - a.y);
        return std::abs(std::hypot(x.x - a.x, x.y - a.y) + std::hypot(b.x - x.x, b.y - x.y) - ab) < 1e-3f;
    };
    struct Sample {
        float t;
        Vec3 at;
        float alpha;
    };
    std::vector<Sample> s;
    const float start = Time::time();
    while (Time::time() - start < 9) {
        s.push_back({Time::time(), Hand()->transform().position(), HandSprite().color.a});
        game->runner.Step();
    }
    // The first cycle: the hand becomes visible on the first piece.
    size_t k = 0;
    while (k < s.size() && s[k].alpha == 0) ++k;
    ASSERT_LT(k, s.size());
    EXPECT_TRUE(near(s[k].at, p[0]));
    while (k < s.size() && s[k].alpha < 1) {
        EXPECT_TRUE(near(s[k].at, p[0])) << "it moves only once faded in";
        ++k;
    }
    // Then along p0 - p1 - p2, never back, never off the chain.
    const size_t moveStart = k;
    int leg = 0;
    while (k < s.size() && !near(s[k].at, p[2])) {
        if (leg == 0 && !onSegment(p[0], p[1], s[k].at)) leg = 1;
        EXPECT_TRUE(onSegment(p[leg], p[leg + 1], s[k].at)) << "frame " << k;
        EXPECT_EQ(s[k].alpha, 1.f);
        ++k;
    }
    ASSERT_LT(k, s.size()) << "it never reached the last piece";
    const float d = std::hypot(p[1].x - p[0].x, p[1].y - p[0].y) +
                    std::hypot(p[2].x - p[1].x, p[2].y - p[1].y);
    EXPECT_NEAR(s[k].t - s[moveStart].t, d / HandTutorial::kSpeed, 0.1f);
    // It fades out where it ended, rests, and the next cycle begins on the first piece.
    const float arrived = s[k].t;
    while (k < s.size() && s[k].alpha > 0) {
        EXPECT_TRUE(near(s[k].at, p[2]));
        ++k;
    }
    ASSERT_LT(k, s.size());
    EXPECT_NEAR(s[k].t - arrived, HandTutorial::kFadeOutDelay + HandTutorial::kFadeSeconds, 0.1f);
    const float hidden = s[k].t;
    while (k < s.size() && s[k].alpha == 0) ++k;
    ASSERT_LT(k, s.size()) << "no second cycle";
    EXPECT_TRUE(near(s[k].at, p[0]));
    EXPECT_NEAR(s[k].t - hidden, HandTutorial::kRestSeconds, 0.1f);
}

// The hand's order for each of the hint search's patterns, as the search lists their cells:
// from the end farthest from the first listed piece to that piece; where the first listed
// piece is the middle of a bent chain, from one end to the other all the same.
TEST_F(TutorialTest, EveryPatternIsTracedAlongTheChain) {
    Run("level 1\nwait 0.5\n");
    struct Pattern {
        int c[3][2];  // offsets from the anchor (2, 2), in the search's order
        bool firstIsLast;
    };
    const Pattern patterns[] = {
        {{{0, 1}, {-1, 0}, {-2, 0}}, true},   {{{0, -1}, {-1, 0}, {-2, 0}}, true},
        {{{0, 1}, {1, 0}, {2, 0}}, true},     {{{0, -1}, {1, 0}, {2, 0}}, true},
        {{{1, 0}, {0, -1}, {0, -2}}, true},   {{{1, 0}, {0, 1}, {0, 2}}, true},
        {{{-1, 0}, {0, -1}, {0, -2}}, true},  {{{-1, 0}, {0, 1}, {0, 2}}, true},
        {{{0, 0}, {1, 0}, {2, 0}}, true},     {{{0, 0}, {-1, 0}, {-2, 0}}, true},
        {{{0, 0}, {0, 1}, {0, 2}}, true},     {{{0, 0}, {0, -1}, {0, -2}}, true},
        {{{0, 1}, {0, 0}, {-1, 0}}, true},    {{{0, -1}, {0, 0}, {-1, 0}}, true},
        {{{0, 1}, {0, 0}, {1, 0}}, true},     {{{0, -1}, {0, 0}, {1, 0}}, true},
        {{{1, 0}, {0, 0}, {0, -1}}, true},    {{{1, 0}, {0, 0}, {0, 1}}, true},
        {{{-1, 0}, {0, 0}, {0, -1}}, true},   {{{-1, 0}, {0, 0}, {0, 1}}, true},
        {{{0, 0}, {1, 1}, {2, 2}}, true},     {{{0, 0}, {1, -1}, {2, -2}}, true},
        {{{0, 0}, {-1, -1}, {1, -1}}, false}, {{{0, 0}, {-1, 1}, {1, 1}}, false},
        {{{0, 0}, {1, -1}, {1, 1}}, false},   {{{0, 0}, {-1, -1}, {-1, 1}}, false},
    };
    int number = 0;
    for (const Pattern& pat : patterns) {
        SCOPED_TRACE("pattern " + std::to_string(++number));
        std::vector<Ref<Item>> chain;
        for (const auto& c : pat.c) chain.emplace_back(Lm().GetSquare(2 + c[0], 2 + c[1])->item.get());
        const Item* first = chain[0].get();
        TutorialManager::SortChain(chain);
        ASSERT_EQ(chain.size(), 3u);
        for (size_t k = 1; k < chain.size(); ++k) EXPECT_TRUE(Adjacent(*chain[k - 1], *chain[k]));
        EXPECT_EQ(chain.back().get() == first, pat.firstIsLast);
        if (!pat.firstIsLast) {
            EXPECT_EQ(chain[1].get(), first) << "the bend is traced through";
        }
    }
}

}  // namespace
