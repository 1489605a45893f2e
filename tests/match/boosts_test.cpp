// The boosts on a board in play: arming and spending, the board tap, the bomb, shovel and
// energy effects, the pre-level boosts, the boost shop and the developer keys.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "boosts/boost_animation.h"
#include "boosts/boost_icon.h"
#include "boosts/boost_shop.h"
#include "match/chain_fixture.h"
#include "match/color_mix.h"
#include "match/level_menus.h"
#include "match/settings_keys.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/graphic.h"

namespace mirlobo::testing {
namespace {

// Presses boost buttons on an opened level and checks the stock, the armed boost and the pieces
// afterwards. The usual path is to open a level, build the buttons with their stock, press one to
// arm it, tap a piece to start the effect, and then end the effect by calling its finish handler
// directly. The stock lives in the settings, while the armed and the waiting boost belong to the
// level manager. Menus are replaced by empty ones that count a single notice, and effect prefabs
// by bare objects, so no real menu or animation takes part.
class NoticeMenus : public LevelMenus {
  public:
    // Goes up once per ShowNotEnoughGems. It is the only menu call here that leaves a trace.
    int notEnoughGems = 0;
    void ShowFailedMenu() override {}
    void ShowCompleteMenu() override {}
    void ShowPrePlayBanner() override {}
    void ShowPreFailedBanner() override {}
    void ShowPreCompleteBanner() override {}
    void HidePreCompleteBanner() override {}
    void ShowNotEnoughGems() override { ++notEnoughGems; }
};

int Stock(BoostType t) {
    return Settings::GetInt(BoostKey(t));
}
// Writes the stored number directly, without a purchase. A button that already exists needs an
// Update before its label and badges are compared.
void SetStock(BoostType t, int n) {
    Settings::SetInt(BoostKey(t), n);
}

class BoostsTest : public ChainTest {
  protected:
    void SetUp() override {
        ChainTest::SetUp();
        for (std::string_view path : {prefabs::kBoostBomb, prefabs::kBoostShovel, prefabs::kBoostEnergy}) {
            // Takes the part after the last slash, so a path ending in /shovel gives an object
            // named shovel. Without a slash, rfind gives npos, npos + 1 wraps to 0, and the whole
            // path is used.
            const std::string name(path.substr(path.rfind('/') + 1));
            // The name is captured by value because the factory runs later, when the loop's
            // variables are gone.
            Resources::Register(std::string(path), [name](GameObject* parent) {
                auto* go = GameObject::Create(name, parent);
                // The object has no animation that could report its end, so the tests call
                // OnFinished themselves at the moment they choose.
                go->AddComponent<BoostAnimation>();
                return go;
            });
        }
        init = root->GetComponent<InitScript>();
        // A global pointer to a member of this fixture. It has to be cleared in TearDown, before
        // the member is destroyed with the fixture.
        LevelMenus::current() = &menus;
    }
    void TearDown() override {
        LevelMenus::current() = nullptr;
        ChainTest::TearDown();
    }

    // A boost button with its labels and badges, holding stock of its kind.
    BoostIcon* Button(BoostType t, int stock) {
        // The stock is stored before the icon exists, so the Update at the end of this method
        // already shows the right number.
        SetStock(t, stock);
        auto* go = GameObject::Create(std::string("Boost") + std::string(Name(t)));
        auto* icon = go->AddComponent<BoostIcon>();
        icon->type = t;
        icon->image = go->AddComponent<Image>();
        icon->boostCount = GameObject::Create("Count", go)->AddComponent<Text>();
        icon->indicator = GameObject::Create("Indicator", go);
        icon->checkbox = GameObject::Create("Checkbox", go);
        icon->count = GameObject::Create("CountBadge", go);
        icon->plus = GameObject::Create("Plus", go);
        icon->Update();  // the label shows the stock
        return icon;
    }
    // The boost bar: extra moves, extra time, bomb, shovel, energy.
    void Bar(int stock) {
        // Adds to the buttons already registered. A test that builds a second bar has to empty the
        // list first, or the old buttons would stay in it.
        std::vector<GameObject*> buttons = lm->InGameBoosts();
        for (BoostType t : {BoostType::ExtraMoves, BoostType::ExtraTime, BoostType::Bomb, BoostType::Shovel,
                            BoostType::Energy}) {
            bar[static_cast<size_t>(t)] = Button(t, stock);
            buttons.push_back(bar[static_cast<size_t>(t)]->gameObject());
        }
        lm->SetInGameBoosts(buttons);
    }
    // Valid only after Bar, and only for its five kinds. The other slots stay null, and the
    // pre-level buttons made with Button are not stored here.
    BoostIcon* B(BoostType t) { return bar[static_cast<size_t>(t)]; }

    void Tap(Vec2 screen) {
        runner.Press(screen);
        // A frame has to pass between press and release so that the game sees the finger down.
        runner.Step();
        Release();
    }
    // Gives null while no effect is running under the game field, which the tests use to show that
    // a tap started nothing or that an effect is gone.
    BoostAnimation* Effect() const {
        return lm->scene().GameField->GetComponentInChildren<BoostAnimation>(true);
    }

    // A shop of three rows selling every kind in packs of 3, 5 and 10 for 10, 20 and 30 gems.
    BoostShop* Shop() {
        auto* go = GameObject::Create("BoostShop");
        // The rows are there before the shop component is added, since nothing in the fixture
        // fills boostShopItems by hand.
        for (int k = 0; k < 3; ++k)
            GameObject::Create("Row" + std::to_string(k), go)->AddComponent<BoostShopItem>();
        auto* shop = go->AddComponent<BoostShop>();
        // Eight equal products, so that a product can be looked up by the number of the boost
        // kind. The name and picture are the bomb's for all of them.
        shop->boostProducts.assign(8, BoostProduct{"Bomb", "boost_bomb", {3, 5, 10}, {10, 20, 30}});
        // The shop starts closed, so that a test can tell when a press opens it.
        go->SetActive(false);
        return shop;
    }

    InitScript* init = nullptr;
    NoticeMenus menus;
    std::array<BoostIcon*, 8> bar{};
};

std::string TimeLevel(int cols, int rows) {
    std::string text = ChainLevel(cols, rows, Grid(cols, rows));
    // Swaps the ten characters of the move limit for a time limit of 60. If the level text no
    // longer held exactly this limit, find would give npos and replace would throw.
    text.replace(text.find("LIMIT 0/20"), 10, "LIMIT 1/60");
    return text;
}

TEST_F(BoostsTest, ExtraBoostsAddByTheLimitKindAndAreSpentAtOnce) {
    struct Case {
        bool timeLevel;
        BoostType pressed;
        // The amount follows the level's limit, not the button: the time boost adds 5 on a level
        // with moves, and the moves boost adds 30 on a level with time.
        int added;
    } cases[] = {{false, BoostType::ExtraTime, 5}, {true, BoostType::ExtraMoves, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.pressed));
        // Drops the buttons of the previous round, because Bar appends to the registered list.
        lm->SetInGameBoosts({});
        Open(c.timeLevel ? TimeLevel(6, 6) : ChainLevel(6, 6, Grid(6, 6)));
        Bar(2);
        const int before = lm->Limit;
        B(c.pressed)->ActivateBoost();
        EXPECT_EQ(lm->Limit, before + c.added);
        EXPECT_EQ(Stock(c.pressed), 1);
        // Nothing armed is shown by a placeholder icon and not by null, so code that asks for the
        // armed boost must compare with emptyBoostIcon.
        EXPECT_EQ(lm->ActivatedBoost(), lm->boostFiring().emptyBoostIcon()) << "not left armed";
        EXPECT_TRUE(B(BoostType::Bomb)->indicator->activeSelf()) << "the others are unlocked again";
        ClearBoard();
    }
}

TEST_F(BoostsTest, PressingAnArmedBombAgainDisarmsWithoutSpending) {
    Open(ChainLevel(6, 6, Grid(6, 6)));
    Bar(1);
    B(BoostType::Bomb)->ActivateBoost();
    ASSERT_EQ(lm->ActivatedBoost(), B(BoostType::Bomb));
    EXPECT_FALSE(B(BoostType::Shovel)->indicator->activeSelf()) << "the others are locked";
    EXPECT_FLOAT_EQ(B(BoostType::Shovel)->image->color.a, 0.5f);
    EXPECT_TRUE(B(BoostType::Bomb)->indicator->activeSelf());
    // The second press works as a switch. The stock is still 1 after it because a bomb is paid for
    // when a tap starts its effect, not when it is armed.
    B(BoostType::Bomb)->ActivateBoost();
    EXPECT_EQ(lm->ActivatedBoost(), lm->boostFiring().emptyBoostIcon());
    EXPECT_EQ(Stock(BoostType::Bomb), 1);
    EXPECT_TRUE(B(BoostType::Shovel)->indicator->activeSelf());
    EXPECT_FLOAT_EQ(B(BoostType::Shovel)->image->color.a, 1.f);
}

TEST_F(BoostsTest, AnEmptyStockOpensTheShopInsteadOfArmingAndTheShopPausesTheLevel) {
    Open(ChainLevel(6, 6, Grid(6, 6)));
    BoostShop* shop = Shop();
    Bar(0);
    B(BoostType::Bomb)->Update();
    EXPECT_TRUE(B(BoostType::Bomb)->plus->activeSelf()) << "the buy badge of an empty stock";
    B(BoostType::Bomb)->ActivateBoost();
    EXPECT_EQ(lm->ActivatedBoost(), lm->boostFiring().emptyBoostIcon());
    EXPECT_TRUE(shop->gameObject()->activeSelf());
    EXPECT_EQ(shop->boostType, BoostType::Bomb);
    // Row 1 is the middle pack of 3, 5 and 10.
    EXPECT_EQ(shop->boostShopItems[1]->count, 5);
    EXPECT_EQ(lm->gameStatus(), GameState::Pause);
    // Closing the object is enough to resume the play; no method of the shop has to be called.
    shop->gameObject()->SetActive(false);
    EXPECT_EQ(lm->gameStatus(), GameState::Playing);
}

TEST_F(BoostsTest, BuyingAPackReplacesTheStockAndTooFewGemsBuyNothing) {
    Open(ChainLevel(6, 6, Grid(6, 6)));
    BoostShop* shop = Shop();
    Bar(0);
    // The first pack costs 10 gems, so 5 are too few. The shop must then stay open with stock and
    // gems unchanged.
    init->SetGems(5);
    shop->SetBoost(BoostType::Bomb);
    shop->BuyBoost(shop->boostShopItems[0]->gameObject());
    EXPECT_EQ(menus.notEnoughGems, 1);
    EXPECT_EQ(Stock(BoostType::Bomb), 0);
    EXPECT_EQ(InitScript::Gems(), 5);
    EXPECT_TRUE(shop->gameObject()->activeSelf());

    init->SetGems(25);
    shop->BuyBoost(shop->boostShopItems[0]->gameObject());
    EXPECT_EQ(Stock(BoostType::Bomb), 3);
    // 25 gems less the price of 10.
    EXPECT_EQ(InitScript::Gems(), 15);
    EXPECT_FALSE(shop->gameObject()->activeSelf());
    EXPECT_EQ(lm->gameStatus(), GameState::Playing);
    B(BoostType::Bomb)->Update();
    EXPECT_EQ(B(BoostType::Bomb)->BoostCount(), 3);
    EXPECT_FALSE(B(BoostType::Bomb)->plus->activeSelf());
}

TEST_F(BoostsTest, ATapThatFindsNoPlainPieceKeepsTheBoostArmed) {
    Open(ChainLevel(6, 6, Grid(6, 6)));
    Bar(2);
    B(BoostType::Bomb)->ActivateBoost();
    // Three widths to the left of the first column, where there is no square. This and the two
    // taps after it use the same armed boost, which shows that each miss leaves it ready.
    Tap(Screen(Sq(0, 0)->transform().position() +
               Vec3{-3 * lm->scene().squareWidth, 0, 0}));  // off the board
    Kind({2, 2}, ItemsTypes::INGREDIENT);
    Tap(ScreenOf({2, 2}));
    Item* gone = At(3, 3);
    // The square lets go of the piece before the object is destroyed, so the next tap meets an
    // empty square and not a piece about to disappear.
    Sq(3, 3)->item.reset();
    Destroy(gone->gameObject());
    Tap(ScreenOf({3, 3}));
    EXPECT_EQ(lm->ActivatedBoost(), B(BoostType::Bomb));
    EXPECT_EQ(Stock(BoostType::Bomb), 2);
    EXPECT_EQ(Effect(), nullptr);
    EXPECT_FALSE(lm->DragBlocked());
}

TEST_F(BoostsTest, ATapOnAPieceStartsTheEffectAndSpendsOne) {
    Open(ChainLevel(6, 6, Grid(6, 6)));
    Bar(2);
    B(BoostType::Shovel)->ActivateBoost();
    Tap(ScreenOf({1, 4}));
    BoostAnimation* fx = Effect();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->gameObject()->name, "shovel");
    EXPECT_EQ(fx->square.get(), Sq(1, 4));
    EXPECT_EQ(Stock(BoostType::Shovel), 1);
    EXPECT_EQ(lm->ActivatedBoost(), lm->boostFiring().emptyBoostIcon());
    // Once the effect has started the icon is no longer armed but is remembered as the waiting
    // boost. OnFinished clears it, and until then the board stays blocked.
    EXPECT_EQ(lm->boostFiring().waitingBoost(), B(BoostType::Shovel));
    EXPECT_TRUE(lm->DragBlocked());
    EXPECT_TRUE(B(BoostType::Bomb)->indicator->activeSelf());

    Ref<Item> piece = At(1, 4);
    // The shovel ends with the kind None and still destroys the tapped piece.
    fx->OnFinished(BoostType::None);
    EXPECT_TRUE(piece->destroying);
    EXPECT_EQ(lm->boostFiring().waitingBoost(), nullptr);
    ASSERT_TRUE(runner.RunUntil([&] { return !lm->DragBlocked(); }, 20)) << "the cascade releases the board";
    EXPECT_EQ(Effect(), nullptr) << "the effect object is gone";
}

TEST_F(BoostsTest, NoChainIsBuiltWhileATapBoostIsArmed) {
    Open(ChainLevel(6, 6, Grid(6, 6)));
    Bar(1);
    // Three neighbours of one colour would make a chain, so only the armed boost can be the reason
    // why the drag builds none.
    Colour({{0, 5}, {1, 5}, {2, 5}});
    B(BoostType::Energy)->ActivateBoost();
    Drag({{0, 5}, {1, 5}, {2, 5}});
    EXPECT_TRUE(lm->chain().destroyAnyway().empty());
    runner.Release();
    runner.Step();
    // The release did not count as a move either.
    EXPECT_EQ(lm->moveID, 0);
}

TEST_F(BoostsTest, ACornerBombVisitsTheCornerSquareFourTimes) {
    // Corner (0, 0) holds a double solid block; three more layers are stacked on it so that
    // the count of DestroyBlock calls shows as layers taken.
    std::string grid = Grid(6, 6);
    // Each cell takes two characters in the grid text, so this changes only the first cell.
    grid.replace(0, 2, "15");
    Open(ChainLevel(6, 6, grid));
    Square* corner = Sq(0, 0);
    ASSERT_EQ(corner->type, SquareTypes::SOLIDBLOCK);
    for (int k = 0; k < 3; ++k) {
        auto* layer = GameObject::Create("Layer", corner->gameObject())->AddComponent<Square>();
        layer->type = SquareTypes::SOLIDBLOCK;
        corner->block.push_back(layer);
    }
    const size_t layers = corner->block.size();
    // Two layers come from the grid and three from the loop. With five of them, four hits still
    // leave one, so the count is not cut short by the block running out.
    ASSERT_EQ(layers, 5u);
    Bar(1);
    B(BoostType::Bomb)->ActivateBoost();
    Tap(ScreenOf({1, 1}));  // arms the board effect; its target is moved into the corner
    BoostAnimation* fx = Effect();
    ASSERT_NE(fx, nullptr);
    // The tap was on (1, 1); from here on the effect works around (0, 0) instead.
    fx->square = corner;
    Ref<Item> right = At(1, 0), below = At(0, 1), diagonal = At(1, 1), outside = At(2, 2);
    fx->OnFinished(BoostType::Bomb);
    // Five layers become one. That fits a 3 x 3 area with its outside cells pulled back to the
    // edge: (-1, -1), (-1, 0), (0, -1) and (0, 0) all end up on the corner.
    EXPECT_EQ(corner->block.size(), layers - 4);
    EXPECT_TRUE(right->destroying && below->destroying && diagonal->destroying);
    EXPECT_FALSE(outside->destroying);
}

TEST_F(BoostsTest, EnergyOnASquareThatLostItsPieceClearsTheLinesThroughAHiddenPiece) {
    Open(ChainLevel(6, 6, Grid(6, 6)));
    Bar(1);
    B(BoostType::Energy)->ActivateBoost();
    Tap(ScreenOf({2, 3}));
    BoostAnimation* fx = Effect();
    ASSERT_NE(fx, nullptr);
    Item* lost = At(2, 3);
    // The piece is lost between the tap and the end of the effect, so OnFinished meets an empty
    // square that was full when it was chosen.
    Sq(2, 3)->item.reset();
    Destroy(lost->gameObject());
    // On the 6 x 6 board this gives 10 pieces in the row and column and 25 others, with the chosen
    // square left out. They are held as Ref because some no longer exist when they are checked.
    std::vector<Ref<Item>> lines, others;
    for (Square* s : lm->GetSquares()) {
        if (s->col == 2 && s->row == 3) continue;
        (s->col == 2 || s->row == 3 ? lines : others).push_back(s->item.get());
    }
    fx->OnFinished(BoostType::Energy);
    Item* hidden = nullptr;
    // The new piece is looked for under the game field by its link to the square, so the search
    // does not depend on what the square itself holds.
    for (auto& child : lm->scene().GameField->children())
        if (Item* p = child->GetComponent<Item>(); p && p->square.get() == Sq(2, 3)) hidden = p;
    ASSERT_NE(hidden, nullptr) << "a piece generated on the square";
    ASSERT_TRUE(hidden->sprRenderer);
    EXPECT_FALSE(hidden->sprRenderer->enabled()) << "its picture is hidden";
    EXPECT_TRUE(hidden->destroying);
    runner.RunFor(1.5f);
    // A piece may be gone already or still be on its way out; both count as hit.
    for (const Ref<Item>& p : lines) EXPECT_TRUE(!p || p->destroying);
    int alive = 0;
    for (const Ref<Item>& p : others) alive += p && !p->destroying;
    EXPECT_EQ(alive, static_cast<int>(others.size())) << "nothing beyond the row and the column";
}

TEST_F(BoostsTest, BothPreLevelBoostsAreSpentAndThePlayStartsWithTheStripesWhileTheMixRuns) {
    Open(ChainLevel(6, 6, Grid(6, 6)));
    BoostIcon* stripes = Button(BoostType::Stripes, 2);
    BoostIcon* mix = Button(BoostType::Colorful_bomb, 2);
    // The field is written directly, which skips what entering the map would do. InitBoost then
    // prepares the buttons for a choice before the level.
    lm->GameStatus = GameState::Map;
    stripes->InitBoost();
    mix->InitBoost();
    stripes->ActivateBoost();
    mix->ActivateBoost();
    EXPECT_TRUE(stripes->check && mix->check);
    // One striped boost stands for two striped pieces, and the colourful one for a single mix.
    EXPECT_EQ(lm->boostFiring().BoostStriped(), 2);
    EXPECT_EQ(lm->boostFiring().BoostColorfullBomb(), 1);
    // Unlike an armed bomb, a chosen pre-level boost is not switched off by a second press, so it
    // is counted and paid for once.
    stripes->ActivateBoost();
    EXPECT_TRUE(stripes->check) << "stays selected";

    // One call passes through PrepareBoosts and comes out in Playing. On the way both stocks drop
    // from 2 to 1 and the chosen amounts return to 0, so the next level cannot use them again.
    lm->SetGameStatus(GameState::PrepareBoosts);
    EXPECT_EQ(lm->gameStatus(), GameState::Playing);
    EXPECT_EQ(Stock(BoostType::Stripes), 1);
    EXPECT_EQ(Stock(BoostType::Colorful_bomb), 1);
    EXPECT_EQ(lm->boostFiring().BoostStriped(), 0);
    EXPECT_EQ(lm->boostFiring().BoostColorfullBomb(), 0);
    EXPECT_NE(GameObject::Find("colorful_mix"), nullptr) << "the mix keeps running";
    runner.RunFor(0.5f);
    // Both directions are counted, since either one may be given to a piece.
    int striped = 0;
    for (Item* p : lm->GetItems())
        striped += p->CurrentType == ItemsTypes::VERTICAL_STRIPPED ||
                   p->CurrentType == ItemsTypes::HORIZONTAL_STRIPPED;
    EXPECT_EQ(striped, 2);
}

// The end of the colour mix starts the play only when the level waits for it: a level that is
// already played, paused or won by then stays as it is.
TEST_F(BoostsTest, TheEndOfTheMixStartsThePlayOnlyWhenTheLevelWaitsForIt) {
    for (GameState during : {GameState::PrepareBoosts, GameState::Pause, GameState::PreWinAnimations}) {
        SCOPED_TRACE(Name(during));
        Open(ChainLevel(6, 6, Grid(6, 6)));
        BoostIcon* mix = Button(BoostType::Colorful_bomb, 2);
        lm->GameStatus = GameState::Map;
        mix->InitBoost();
        mix->ActivateBoost();
        lm->SetGameStatus(GameState::PrepareBoosts);
        ASSERT_EQ(lm->gameStatus(), GameState::PrepareBoosts) << "the mix alone: the level waits for it";
        GameObject* effect = GameObject::Find("colorful_mix");
        ASSERT_NE(effect, nullptr);
        ColorMix* colorMix = effect->GetComponentInChildren<ColorMix>();
        ASSERT_NE(colorMix, nullptr);
        // Changes the state behind the running mix without any entry action, so only OnFinish can
        // be the cause of a change seen below.
        lm->GameStatus = during;
        colorMix->OnFinish();  // the last moment of its animation
        EXPECT_EQ(lm->gameStatus(), during == GameState::PrepareBoosts ? GameState::Playing : during);
    }
}

TEST_F(BoostsTest, WithoutPreLevelBoostsThePlayStartsAtOnce) {
    Open(ChainLevel(6, 6, Grid(6, 6)));
    // Both kinds are in stock, but no button is pressed. Owning a boost does not select it, so
    // nothing is spent and no mix appears.
    SetStock(BoostType::Stripes, 1);
    SetStock(BoostType::Colorful_bomb, 1);
    lm->GameStatus = GameState::Map;
    lm->SetGameStatus(GameState::PrepareBoosts);
    EXPECT_EQ(lm->gameStatus(), GameState::Playing);
    EXPECT_EQ(Stock(BoostType::Stripes), 1);
    EXPECT_EQ(Stock(BoostType::Colorful_bomb), 1);
    EXPECT_EQ(GameObject::Find("colorful_mix"), nullptr);
}

TEST_F(BoostsTest, PreparingALevelDisarmsWithoutSpending) {
    Open(ChainLevel(6, 6, Grid(6, 6)));
    Bar(1);
    B(BoostType::Bomb)->ActivateBoost();
    lm->GameStatus = GameState::PrepareGame;
    // A null argument disarms, and reading the armed boost afterwards gives the placeholder icon
    // and not null.
    lm->SetActivatedBoost(nullptr);
    EXPECT_EQ(lm->ActivatedBoost(), lm->boostFiring().emptyBoostIcon());
    EXPECT_EQ(Stock(BoostType::Bomb), 1);
}

TEST_F(BoostsTest, DeveloperKeysActOnlyWhenSwitchedOn) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "developer keys on" : "developer keys off");
        Open(ChainLevel(6, 6, Grid(6, 6)));
        // The scene settings are copied, changed and set again as a whole, so the other links
        // remain. The limit is read only after that.
        BoardScene setup = lm->scene();
        setup.developerKeys = on;
        lm->SetUpScene(setup);
        const int limit = lm->Limit;
        // The letters are the board cursor's keys: they are no shortcuts.
        for (KeyCode k : {KeyCode::L, KeyCode::W}) runner.KeyPress(k);
        runner.Step(6);
        EXPECT_EQ(lm->Limit, limit);
        EXPECT_EQ(lm->gameStatus(), GameState::Playing);
        runner.KeyPress(KeyCode::F7);
        runner.Step(2);
        // With the keys on, F7 leaves a limit of 1; with them off, it changes nothing.
        EXPECT_EQ(lm->Limit, on ? 1 : limit);
        runner.KeyPress(KeyCode::F6);
        runner.Step(2);
        // The win may have moved on within the two frames, so any of the three end states is
        // accepted. With the keys off, none of them may appear.
        EXPECT_EQ(lm->gameStatus() == GameState::PreWinAnimations || lm->gameStatus() == GameState::Win ||
                      lm->gameStatus() == GameState::GameOver,
                  on)
            << "state " << static_cast<int>(lm->gameStatus());
        // The end of the level may still have coroutines running, so they are stopped before the
        // board they work on is cleared.
        lm->StopAllCoroutines();
        ClearBoard();
    }
}

}  // namespace
}  // namespace mirlobo::testing
