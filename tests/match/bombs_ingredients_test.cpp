// Timed bombs (dressing, tick, failure show, counters kept over a reshuffle) and ingredients
// (spawn chance and its limits, lookup by kind, leaving at the bottom).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "match/tips_fixture.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_text.h"

namespace mirlobo::testing {
namespace {

// Sets up small boards with hand-placed bombs and ingredients, then steps the game frame by frame
// and compares what is left. The helpers build on each other: a bomb is made on a board, a cascade
// is run over it, and the counters are read back from the board's pieces. The ingredient tests
// reuse the cascade and add a board with collect goals and seeded draws. The random generator is
// shared by the whole program, so each prediction seeds it again just before drawing. A cascade
// needs the board blocked first and one extra frame after its release, because the counters go
// down in that frame.
class BombsTest : public TipsBoardTest {
  protected:
    // Asks for the type through NextType and ChangeType and lets one frame pass before checking
    // it. A timer of 0 counts as not given, so the piece then takes the level's own bombTimer. The
    // board keeps the piece, and the returned pointer is good only until it is destroyed.
    Item* MakeBomb(CellAt at, int timer) {
        Item* p = PieceAt(at);
        p->NextType = ItemsTypes::BOMB;
        p->bombTimer = timer;
        p->ChangeType();
        Step();
        EXPECT_EQ(p->CurrentType, ItemsTypes::BOMB);
        return p;
    }
    // Runs a cascade with the given pieces to destroy, until the board is handed back.
    void Cascade(std::vector<Item*> destroy = {}) {
        // Pieces put on the chain's pass list are destroyed by the FindMatches call below. With an
        // empty list the cascade still runs to its end, which is how tests get a plain tick.
        for (Item* p : destroy) lm->chain().AddToPass(p);
        // The loop below waits for this flag to fall, so it has to be up before the cascade
        // starts. Otherwise the loop could end on its first check, before anything has happened.
        lm->SetDragBlocked(true);
        lm->FindMatches();
        // The limit of 600 frames turns a cascade that never ends into a failed check instead of a
        // hanging test.
        for (int frame = 0; frame < 60 * 10 && lm->dragBlocked; ++frame) Step();
        // A fatal check inside a helper leaves only the helper. The calling test goes on after
        // this failure, so its later checks may fail as well.
        ASSERT_FALSE(lm->dragBlocked) << "the cascade ended";
        Step();  // the tick comes at the end of that frame
    }
    // Keeps the order of GetItems, which runs row by row from the top. Callers that do not care
    // about the cells sort the result first.
    std::vector<int> BombCounters() const {
        std::vector<int> out;
        for (Item* p : lm->GetItems())
            if (p->CurrentType == ItemsTypes::BOMB) out.push_back(p->bombTimer);
        return out;
    }
    // A 3 x 3 board with the diagonal chain (0, 0) - (2, 2), in play.
    void PlayingBoard() {
        // The tests that use this board put their bombs off the diagonal, so the chain pieces keep
        // their own type.
        Board(3, 3, {{0, 0}, {1, 1}, {2, 2}});
        lm->SetGameStatus(GameState::Playing);
    }
};

TEST_F(BombsTest, ABombIsDressedWithCounterAndWick) {
    Board(3, 3, {});
    Item* bomb = MakeBomb({1, 0}, 4);
    // The picture is picked by the piece's colour, so COLOR must be a valid index into bombItems.
    EXPECT_EQ(bomb->sprRenderer->sprite, bomb->bombItems[static_cast<size_t>(bomb->COLOR)]);
    EXPECT_TRUE(bomb->anim->GetBool("package_idle"));
    GameObject* counter = bomb->gameObject()->FindChild("BombCounter");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->transform().localPosition, (Vec3{1.5f, -0.8f, 0}));
    EXPECT_EQ(counter->transform().localScale, (Vec3{1, 1, 1}));
    ASSERT_TRUE(bomb->timerText);
    EXPECT_EQ(bomb->timerText->gameObject(), counter->children().front().get());
    EXPECT_EQ(bomb->timerText->text, "4");
    GameObject* wick = bomb->gameObject()->FindChild("BombWick");
    ASSERT_NE(wick, nullptr);
    EXPECT_EQ(wick->transform().localPosition, (Vec3{0.69f, 0.85f, 0}));
    EXPECT_EQ(wick->transform().localScale, (Vec3{0.2f, 0.2f, 0.2f}));
    // Only the field is written, with no new ChangeType, so the label can show 7 only if it reads
    // the field again during the frame.
    bomb->bombTimer = 7;
    Step();
    EXPECT_EQ(bomb->timerText->text, "7") << "the counter follows every frame";

    lm->bombTimer = 12;
    EXPECT_EQ(MakeBomb({2, 2}, 0)->bombTimer, 12) << "no counter given: the level's";
}

TEST_F(BombsTest, EveryPieceTicksAtTheEndOfACascade) {
    PlayingBoard();
    Item* bomb = MakeBomb({1, 0}, 5);
    Item* plain = PieceAt({0, 2});
    // Read after MakeBomb, which steps a frame, so the difference measured below comes from the
    // cascade alone.
    const int plainBefore = plain->bombTimer;
    Cascade();
    EXPECT_EQ(bomb->bombTimer, 4);
    EXPECT_EQ(plain->bombTimer, plainBefore - 1);
    EXPECT_EQ(lm->gameStatus(), GameState::Playing);
}

TEST_F(BombsTest, ABombAtOneThatSurvivesACascadeEndsTheLevel) {
    PlayingBoard();
    LogCapture log;
    // The three are held as Ref because the end of the test asks whether each object still exists.
    // A Ref turns false once its piece is destroyed, while a raw pointer would dangle.
    Ref<Item> bomb = MakeBomb({2, 0}, 1);
    Ref<Item> other = MakeBomb({0, 2}, 1);  // runs out in the same tick
    Ref<Item> later = MakeBomb({1, 2}, 3);
    // The tick takes the counters from 1, 1 and 3 to 0, 0 and 2, so two bombs run out together and
    // the third does not.
    Cascade();
    ASSERT_EQ(lm->gameStatus(), GameState::PreFailedBomb);
    // The first bomb in the board's order starts the show; it keeps its cell's hold.
    const bool firstIsBomb = !bomb->square;
    Item* shown = firstIsBomb ? bomb.get() : other.get();
    Square* shownCell = firstIsBomb ? lm->GetSquare(2, 0) : lm->GetSquare(0, 2);
    // The link is cut on one side only: the piece no longer knows its square, but the square still
    // holds the piece. Code that walks from cells to pieces therefore still finds the bomb during
    // the show.
    EXPECT_EQ(shown->square.get(), nullptr);
    EXPECT_EQ(shownCell->item.get(), shown);
    EXPECT_TRUE((firstIsBomb ? other : bomb)->square) << "the second bomb waits for the first one's show";
    EXPECT_FALSE(shown->timerText->gameObject()->activeSelf()) << "counter hidden";
    ASSERT_TRUE(shown->light);
    EXPECT_TRUE(shown->light->activeSelf()) << "marked";
    EXPECT_EQ(shown->sprRenderer->sortingOrder, 4);
    const float startScale = shown->transform().localScale.x;
    // Seconds of flight to the origin at 20 units a second, so a bomb 4 units away needs 0.2 s.
    // The waits below are counted from this value.
    const float flight = Vec3::Distance(shown->transform().position(), {0, 0, 0}) / 20.f;

    StepSeconds(flight + 0.3f);  // trembling at the end point
    const Vec3 at = shown->transform().position();
    EXPECT_NEAR(at.x, 0, 0.1f);
    EXPECT_NEAR(at.y, 0, 0.1f);
    EXPECT_NEAR(shown->transform().localScale.x, 2 * startScale, 1e-3f) << "twice as large";
    EXPECT_EQ(lm->gameStatus(), GameState::PreFailedBomb);

    // This reaches flight + 1.3 s. The tremble ends at flight + 1 s and the burst at flight + 2 s,
    // so the check falls inside the burst, with the picture already off and the object still
    // there.
    StepSeconds(1.f);  // burst
    EXPECT_FALSE(shown->sprRenderer->enabled());
    EXPECT_EQ(log.Count("Boom"), 1);
    StepSeconds(1.f);
    EXPECT_EQ(lm->gameStatus(), GameState::GameOver);
    // The game is over before the pieces are gone: the expired bombs disappear in the frame after.
    // The raw pointer shown must not be used from here on.
    Step();
    EXPECT_FALSE(bomb) << "expired bombs vanish";
    EXPECT_FALSE(other);
    EXPECT_TRUE(later) << "a bomb with moves left stays";
    EXPECT_EQ(log.Count("Boom"), 1) << "one show for the tick";
}

// The show on a bare object: how fast it flies, and no flight from close by.
struct ShowCase {
    // Becomes the suffix of the generated test's name, so it has to be unique and made of letters,
    // digits or underscores.
    const char* name;
    GameState state;
    Vec3 start;
    float arrival;  // seconds until it reaches the end point; 0: it does not fly
};

class FailureShowTest : public BombsTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(FailureShowTest, FliesTremblesAndBurstsBeforeTheCallback) {
    const ShowCase& k = GetParam();
    Board(3, 3, {});
    lm->GameStatus = k.state;  // the state alone, without its entry actions
    GameObject* obj = GameObject::Create("bomb");
    obj->AddComponent<SpriteRenderer>("item_0_bomb");
    obj->transform().SetPosition(k.start);
    int called = 0;
    // All cases pass the same speed of 20, so a different flight time can only come from the game
    // state or from the distance.
    helper->BombFailed(obj, k.start, {0, 0, 0}, 20, [&called] { ++called; });
    float arrived = -1;
    const float begin = Time::time();
    // At most 240 frames, or 4 s. The longest case needs 0.4 s of flight and 2 s of show, so the
    // limit leaves room without hiding a missing callback.
    for (int frame = 0; frame < 60 * 4 && !called; ++frame) {
        Step();
        const float d = Vec3::Distance(obj->transform().position(), {0, 0, 0});
        // Only the first frame near the end point is recorded. The negative start value marks a
        // bomb that has not arrived, and later trembling cannot move the time.
        if (arrived < 0 && d < 0.05f) arrived = Time::time() - begin;
        if (k.arrival == 0) {
            EXPECT_LT(Vec3::Distance(obj->transform().position(), k.start), 0.08f) << "trembles in place";
        }
    }
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(helper->callbackFct) << "kept as the show's callback";
    if (k.arrival > 0) {
        EXPECT_NEAR(arrived, k.arrival, 0.05f);
    }
    // The whole show lasts 2.2 s, 2.4 s and 2.0 s in the three cases.
    EXPECT_NEAR(Time::time() - begin, k.arrival + 2.f, 0.08f) << "a second of tremble, a second of burst";
    EXPECT_FALSE(obj->GetComponent<SpriteRenderer>()->enabled());
}

// Four units take 4 / 20 = 0.2 s in the failure state and 0.4 s in the win state, which is half
// the speed. The last start lies about 0.36 units from the end point, and from there the bomb does
// not fly at all.
INSTANTIATE_TEST_SUITE_P(Shows, FailureShowTest,
                         ::testing::Values(ShowCase{"Playing", GameState::PreFailedBomb, {4, 0, 0}, 0.2f},
                                           ShowCase{"Bonus", GameState::PreWinAnimations, {4, 0, 0}, 0.4f},
                                           ShowCase{"CloseBy", GameState::PreFailedBomb, {0.3f, 0.2f, 0}, 0}),
                         [](const ::testing::TestParamInfo<ShowCase>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(BombsTest, ABombDestroyedInTheCascadeDoesNotFail) {
    PlayingBoard();
    Ref<Item> bomb = MakeBomb({2, 0}, 1);
    // A counter of 1 would run out in this tick, but the bomb is destroyed during the cascade and
    // the tick comes only at its end.
    Cascade({bomb.get()});
    EXPECT_FALSE(bomb);
    EXPECT_EQ(lm->gameStatus(), GameState::Playing);
}

TEST_F(BombsTest, CountersAreRecordedInBoardOrderAndSurviveAReshuffle) {
    PlayingBoard();
    lm->bombsCollect = 3;
    MakeBomb({1, 2}, 9);
    MakeBomb({2, 0}, 7);
    MakeBomb({0, 1}, 4);
    Cascade();
    // The bombs were made in another order than they are listed. The top row gives 7 - 1 = 6 at
    // (2, 0), the middle row 4 - 1 = 3 at (0, 1), and the bottom row 9 - 1 = 8 at (1, 2).
    EXPECT_EQ(lm->bombTimers, (std::vector<int>{6, 3, 8})) << "row by row from the top";

    lm->NoMatches();
    StepSeconds(1.1f);
    EXPECT_TRUE(BombCounters().empty()) << "the old bombs went with the reshuffle";
    for (int frame = 0; frame < 60 * 8 && BombCounters().size() < 3; ++frame) Step();
    std::vector<int> counters = BombCounters();
    // The new bombs may stand in other cells than the old ones, so only the set of counters is
    // compared.
    std::sort(counters.begin(), counters.end());
    EXPECT_EQ(counters, (std::vector<int>{3, 6, 8}));
}

TEST_F(BombsTest, BombsAreToppedUpToWhatTheLevelKeeps) {
    Board(3, 3, {});
    lm->bombsCollect = 4;
    lm->goalTracker().SetTargetBombsForTest(1);
    lm->bombTimer = 6;
    MakeBomb({0, 0}, 2);
    lm->StartCoroutine(lm->InitBombs());
    StepSeconds(0.9f);
    EXPECT_EQ(BombCounters().size(), 1u) << "placed a second after the start";
    StepSeconds(0.3f);
    std::vector<int> counters = BombCounters();
    std::sort(counters.begin(), counters.end());
    // Two bombs are missing, 4 - 1 - 1, and both get the level's counter of 6. The bomb already
    // there keeps its own 2.
    EXPECT_EQ(counters, (std::vector<int>{2, 6, 6})) << "4 to keep, 1 collected, 1 on the board";
}

// Ingredient levels: two goal entries, 5 of kind 2 and 3 of kind 0.
class IngredientsTest : public BombsTest {
  protected:
    void CollectBoard(int cols, int rows) {
        std::string text =
            "MODE 1\nSIZE " + std::to_string(cols) + "/" + std::to_string(rows) +
            "\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 10/20/30\nCOLLECT COUNT 5/3\nCOLLECT ITEMS 2/0\n";
        text += Grid(cols, rows, {});
        BoardFromText(text, {});
        // Set by hand to the number of goal entries, here 2, and not to the number of pieces to
        // collect.
        lm->NumIngredients = static_cast<int>(lm->ingrTarget.size());
        for (Item* p : lm->GetItems()) p->CurrentType = ItemsTypes::NONE;  // a plain start
    }
    // Seeds the shared generator and uses up one draw, so a caller that wants the same draw must
    // seed again afterwards.
    static bool DrawIsZero(uint64_t seed, int bound) {
        Random::InitState(seed);
        return Random::Range(0, bound) == 0;
    }
    // The first seed whose first draw meets pred, or 0.
    template <class Pred>
    static uint64_t FindSeed(Pred pred) {
        // The search starts at 1 because 0 is the answer for no seed found. The callers that
        // expect a match for certain check against it.
        for (uint64_t s = 1; s < 200000; ++s)
            if (pred(s)) return s;
        return 0;
    }
    // Resets type and colour so that one piece can be tried many times. The seed is set last,
    // which makes the first draw inside TryPlaceIngredient the one that DrawIsZero foresaw.
    bool PlaceWithSeed(Item* p, uint64_t seed) {
        p->CurrentType = ItemsTypes::NONE;
        p->SetColor(0);
        Random::InitState(seed);
        return p->TryPlaceIngredient();
    }
};

struct ChanceCase {
    int onBoard;
    int bound;  // the draw is 0 with one chance in `bound`
};

class IngredientChanceTest : public IngredientsTest, public ::testing::WithParamInterface<ChanceCase> {};

TEST_P(IngredientChanceTest, DrawsFromTenPlusTenPerIngredientOnTheBoard) {
    const ChanceCase k = GetParam();
    CollectBoard(3, 4);
    lm->ingrTarget[1].count = 0;  // only the first entry may be placed
    // The ingredients go in the bottom row, away from the tried piece at (1, 1). The board is
    // three columns wide, which is enough for the largest case of 2.
    for (int n = 0; n < k.onBoard; ++n) PieceAt({n, 3})->SetIngr(0);
    ASSERT_EQ(static_cast<int>(lm->GetIngredients(-1).size()), k.onBoard);
    Item* p = PieceAt({1, 1});

    const uint64_t hit = FindSeed([&](uint64_t s) { return DrawIsZero(s, k.bound); });
    ASSERT_NE(hit, 0u);
    ASSERT_TRUE(PlaceWithSeed(p, hit));
    EXPECT_EQ(p->CurrentType, ItemsTypes::INGREDIENT);
    // An ingredient's COLOR is 1000 plus the index of its goal entry, not the kind it collects:
    // entry 0 gives 1000 here although its picture is that of kind 2.
    EXPECT_EQ(p->COLOR, 1000);
    EXPECT_EQ(p->sprRenderer->sprite, lm->ingrTarget[0].sprite);
    EXPECT_EQ(p->sprRenderer->sprite, "ingredient_2") << "entry 0 collects kind 2";

    for (int other : {9, 11, 20, 21, 29, 31, 40}) {
        // With a bound of 10 or 20 this drops 20 and 40 and leaves 9, 11, 21, 29 and 31. With a
        // bound of 30 nothing is dropped.
        if (other == k.bound || other % k.bound == 0) continue;  // every zero of `other` is one of `bound`
        // The seed separates the two bounds: a draw out of the wrong one would place the
        // ingredient, while the draw out of the right one must not.
        const uint64_t miss = FindSeed(
            [&](uint64_t s) { return DrawIsZero(s, other) && !DrawIsZero(s, k.bound); });
        ASSERT_NE(miss, 0u) << other;
        EXPECT_FALSE(PlaceWithSeed(p, miss)) << "a zero out of " << other << " is no zero out of " << k.bound;
        EXPECT_EQ(p->CurrentType, ItemsTypes::NONE);
    }
}

INSTANTIATE_TEST_SUITE_P(Chance, IngredientChanceTest,
                         ::testing::Values(ChanceCase{0, 10}, ChanceCase{1, 20}, ChanceCase{2, 30}));

TEST_F(IngredientsTest, NeverInTheBottomRowNorBeyondWhatTheGoalAsks) {
    CollectBoard(3, 4);
    lm->ingrTarget[1].count = 0;
    const uint64_t zero = FindSeed([](uint64_t s) { return DrawIsZero(s, 10); });
    EXPECT_FALSE(PlaceWithSeed(PieceAt({1, 3}), zero)) << "bottom row";
    EXPECT_TRUE(PlaceWithSeed(PieceAt({1, 2}), zero)) << "the row above";

    lm->ingrTarget[0].count = 1;  // one asked for, one on the board
    // The ingredient placed above raises the bound from 10 to 20, so a winning seed has to be
    // searched for again. The refusal below is then due to the goal and not to the draw.
    const uint64_t zero20 = FindSeed([](uint64_t s) { return DrawIsZero(s, 20); });
    EXPECT_FALSE(PlaceWithSeed(PieceAt({0, 0}), zero20));
    lm->ingrTarget[0].count = 0;
    lm->ingrTarget[1].count = 2;  // kind 1 is tried with its own draw
    // Entry 0 uses up a draw even though its count is 0. If it were skipped before drawing, entry
    // 1 would get the first, non-zero draw and nothing would be placed.
    const uint64_t second = FindSeed([](uint64_t s) {
        Random::InitState(s);
        const int first = Random::Range(0, 20);
        return first != 0 && Random::Range(0, 20) == 0;
    });
    Item* p = PieceAt({0, 0});
    EXPECT_TRUE(PlaceWithSeed(p, second));
    EXPECT_EQ(p->COLOR, 1001);
}

TEST_F(IngredientsTest, NewIngredientsCarryTheirArrow) {
    CollectBoard(3, 4);
    Square* cell = lm->GetSquare(1, 0);
    Item* made = nullptr;
    for (uint64_t seed = 1; seed < 400 && !made; ++seed) {
        if (Item* old = cell->item.get()) {
            Destroy(old->gameObject());
            // The cell is emptied by hand so that GenItem starts from a free square in each round.
            cell->item = nullptr;
        }
        Random::InitState(seed);
        Item* p = cell->GenItem(true);
        Step();
        if (p->CurrentType == ItemsTypes::INGREDIENT) made = p;
    }
    ASSERT_NE(made, nullptr);
    GameObject* arrow = made->gameObject()->FindChild("arrow_ingredients");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->transform().localPosition, (Vec3{0.66f, -0.53f, 0}));
    EXPECT_EQ(arrow->transform().localScale, (Vec3{0.6f, 0.6f, 0.6f}));
    EXPECT_TRUE(made->falling) << "it drops in like any new piece";
}

TEST_F(IngredientsTest, LookedUpByKind) {
    CollectBoard(3, 4);
    Item* a = PieceAt({0, 0});
    Item* b = PieceAt({1, 1});
    Item* c = PieceAt({2, 2});
    a->SetIngr(0);
    b->SetIngr(1);
    c->SetIngr(0);
    // An argument of -1 means every kind. Other values are goal entry indexes, the same numbers
    // that SetIngr takes.
    EXPECT_EQ(lm->GetIngredients(-1).size(), 3u);
    const std::vector<Item*> first = lm->GetIngredients(0);
    EXPECT_EQ(first.size(), 2u);
    EXPECT_NE(std::find(first.begin(), first.end(), a), first.end());
    EXPECT_NE(std::find(first.begin(), first.end(), c), first.end());
    EXPECT_EQ(lm->GetIngredients(1), std::vector<Item*>{b});
    EXPECT_TRUE(lm->GetIngredients(2).empty());
}

TEST_F(IngredientsTest, LeavesFromTheLowestCellInTheSameCascadeAndCounts) {
    CollectBoard(3, 4);
    // Goal displays for the flights.
    GameObject* display = GameObject::Create("ingr");
    GameObject::Create("Ingr0", display);
    GameObject::Create("Ingr1", display);
    // Works on a copy of the present links and hands the whole set back, so the other links stay
    // as they were.
    HudLinks links = lm->hud();
    links.ingrObject = display;
    lm->AttachHud(links);
    lm->SetGameStatus(GameState::Playing);
    Ref<Item> ingredient = PieceAt({1, 2});
    ingredient->SetIngr(0);
    const int before = lm->ingrTarget[0].count;
    // Destroying the piece below lets the ingredient drop from row 2 to the bottom row 3, where it
    // leaves before the board is released. The goal goes from 5 to 4.
    Cascade({PieceAt({1, 3})});
    EXPECT_FALSE(ingredient) << "gone once the cascade is over";
    EXPECT_EQ(lm->ingrTarget[0].count, before - 1);
}

}  // namespace
}  // namespace mirlobo::testing
