// The boosts as the player sees them in the game scene: the boost bar under the top panel,
// clear of the board; the boost shop's rows; the pre-level boosts; the board boosts' effects.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "boosts/boost_animation.h"
#include "boosts/boost_icon.h"
#include "boosts/boost_shop.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "match/square.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/headless/headless.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/sdl/sdl_device.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "progress/init_script.h"
#include "shell/boosts/boost_bar.h"
#include "shell/boosts/boost_prefabs.h"
#include "shell/kit/game_manager.h"
#include "shell/menus/menu_play.h"
#include "shell/scenes/game_scene.h"

namespace mirlobo {
namespace {

// The game scene with the real assets, a level being played.
class BoostUi : public ::testing::Test {
  protected:
    // Keeps the asset root as it was before Play changes it, for the destructor to put back.
    BoostUi() : oldRoot_(Resources::AssetRoot()) {}
    // Undoes the global state a test leaves behind. The device goes first of all: it belongs to
    // target_, which is destroyed right after this body, and the render system would otherwise
    // keep a pointer to it.
    ~BoostUi() override {
        RenderSystem::SetDevice(nullptr);
        Resources::SetAssetRoot(oldRoot_);
        Resources::ClearOverrides();
        Resources::ClearTemplates();
        Input::Reset();
    }

    // Builds the scene on a w x h screen with a stock of `stock` of every boost and plays level n.
    void Play(int n, int w = 540, int h = 960, int stock = 3) {
        // A new empty store for each game, so the stock and level set below are what the scene
        // starts from. They must be stored before BuildGameScene.
        Settings::Use(std::make_unique<MemoryBackend>());
        Resources::SetAssetRoot(std::filesystem::path(MIRLOBO_FIXTURES) / ".." / ".." / "assets");
        ASSERT_TRUE(target_.ok());
        RenderSystem::SetDevice(&target_.device());
        // The stock of a boost is stored under the boost's own name, for example "Bomb".
        for (BoostType t : kAllBoosts) Settings::SetInt(std::string(Name(t)), stock);
        Settings::SetInt(kOpenLevelKey, n);
        // With this second key the scene goes straight into the level. The pre-level test leaves
        // it out, and its scene waits on the map.
        Settings::SetInt(kOpenLevelTestKey, n);
        runner_ = std::make_unique<HeadlessRunner>(engine_, w, h);
        BuildGameScene();
        ASSERT_TRUE(runner_->RunUntil([] { return Playing(); }, 20)) << "level " << n;
        runner_->RunFor(0.5f);
    }
    // The manager is checked first because there is none until the scene has been built.
    static bool Playing() {
        return LevelManager::i() && LevelManager::i()->gameStatus() == GameState::Playing;
    }

    // Gives null for a kind without a button on the bar, such as Stripes. The callers use the
    // result unchecked, so they must ask for one of the bar's five kinds.
    BoostIcon* BarButton(BoostType t) const {
        for (GameObject* go : LevelManager::i()->InGameBoosts())
            if (auto* b = go->GetComponent<BoostIcon>(); b && b->type == t) return b;
        return nullptr;
    }
    // The rectangle is in screen pixels measured from its low corner, so one at x 100 with width
    // 80 has its centre at x 140. The runner's presses take the same pixels.
    static Vec2 ScreenCentre(GameObject* go) {
        const Rect r = go->GetComponent<RectTransform>()->screenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // A tap (press, a frame, release, a frame) on a screen point.
    void Tap(Vec2 p) {
        runner_->Press(p);
        // Without a frame here the press and the release would fall into the same frame, and no
        // frame would see the pointer held down.
        runner_->Step();
        runner_->Release();
        runner_->Step();
    }

    // Leaves out BoostType::None, which is not a kind of boost and has no stock.
    static constexpr BoostType kAllBoosts[] = {
        BoostType::ExtraMoves,    BoostType::Stripes, BoostType::ExtraTime, BoostType::Bomb,
        BoostType::Colorful_bomb, BoostType::Shovel,  BoostType::Energy};
    std::filesystem::path oldRoot_;
    // The size does not matter to these tests: they read positions and states, not pixels, and the
    // screen size is given to the runner instead.
    OffscreenTarget target_{16, 16};
    Engine engine_;
    // Declared after the engine so that it is destroyed before it, as the runner works on that
    // engine.
    std::unique_ptr<HeadlessRunner> runner_;
};

TEST_F(BoostUi, TheBarHoldsTheFiveButtonsInOrderAndShowsTheLimitsOne) {
    Play(1);
    LevelManager* lm = LevelManager::i();
    ASSERT_EQ(lm->InGameBoosts().size(), 5u);
    // The order is part of what is checked: the limit checks below take extra moves at position 0
    // and extra time at position 1.
    const char* names[] = {"ExtraMoves", "ExtraTime", "Bomb", "Shovel", "Energy"};
    for (size_t k = 0; k < 5; ++k) {
        GameObject* go = lm->InGameBoosts()[k];
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->name, names[k]);
        auto* icon = go->GetComponent<BoostIcon>();
        ASSERT_NE(icon, nullptr) << names[k];
        EXPECT_EQ(Name(icon->type), names[k]);
        EXPECT_EQ(go->parent()->name, "BoostBar");
        // The other tests read these parts without checking them, so a missing one is reported
        // here under the button's name.
        for (GameObject* part : {icon->indicator, icon->checkbox, icon->count, icon->plus})
            ASSERT_NE(part, nullptr) << names[k];
        ASSERT_NE(icon->boostCount, nullptr);
        ASSERT_NE(icon->image, nullptr);
    }
    // Level 1 is played against a move limit: the extra moves button shows, extra time not.
    EXPECT_EQ(lm->limitType, LIMIT::MOVES);
    EXPECT_TRUE(lm->InGameBoosts()[0]->activeInHierarchy());
    EXPECT_FALSE(lm->InGameBoosts()[1]->activeInHierarchy());
    // The other three buttons do not depend on the kind of limit and must show in a level played
    // against moves.
    for (size_t k = 2; k < 5; ++k) EXPECT_TRUE(lm->InGameBoosts()[k]->activeInHierarchy()) << names[k];
    // The badge shows the stock, and the buy badge stays hidden while there is some.
    EXPECT_EQ(BarButton(BoostType::Bomb)->boostCount->text, "3");
    EXPECT_FALSE(BarButton(BoostType::Bomb)->plus->activeInHierarchy());
}

// Each cell of the board, pressed, is a touch on the board, not on the interface.
struct ScreenCase {
    int level, w, h;
};
class BoostBarClear : public BoostUi, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(BoostBarClear, NoCellIsCoveredByTheInterface) {
    const ScreenCase c = GetParam();
    Play(c.level, c.w, c.h);
    LevelManager* lm = LevelManager::i();
    const Camera* cam = Camera::main();
    int cells = 0;
    for (Square* sq : lm->GetSquares()) {
        if (sq->type == SquareTypes::NONE) continue;
        // Takes the cell's centre through the camera to the pixel where a player would touch it,
        // so a badly placed board or bar shows up as a press on the interface.
        const Vec3 p = cam->WorldToScreenPoint(sq->transform().position());
        runner_->Press({p.x, p.y});
        // The press has to go through a frame before the event system can tell what it started on.
        runner_->Step();
        EXPECT_FALSE(EventSystem::PointerStartedOnUI(0)) << "cell " << sq->col << "," << sq->row;
        runner_->Release();
        runner_->Step();
        // Counted so that a board without cells fails below instead of passing with nothing
        // checked.
        ++cells;
    }
    EXPECT_GT(cells, 0);
    // And the bar's buttons are on the screen, where a press reaches them.
    for (GameObject* go : lm->InGameBoosts()) {
        // The button for the limit that the level does not use is hidden and cannot be pressed.
        if (!go->activeInHierarchy()) continue;
        const Vec2 m = ScreenCentre(go);
        EXPECT_GT(m.x, 0.f);
        EXPECT_LT(m.x, static_cast<float>(c.w));
        EXPECT_GT(m.y, 0.f);
        EXPECT_LT(m.y, static_cast<float>(c.h));
        runner_->Press(m);
        runner_->Step();
        EXPECT_TRUE(EventSystem::PointerStartedOnUI(0)) << go->name;
        runner_->Release();
        runner_->Step();
        // Play gives a stock of 3, so the press above can arm the boost. A second tap disarms it,
        // and the next button is tried with nothing armed.
        if (lm->ActivatedBoost() != lm->boostFiring().emptyBoostIcon()) Tap(m);  // disarm again
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, BoostBarClear,
                         ::testing::Values(ScreenCase{1, 540, 960}, ScreenCase{1, 720, 1280},
                                           ScreenCase{1, 481, 857}, ScreenCase{8, 540, 960},
                                           ScreenCase{20, 481, 857}, ScreenCase{8, 1280, 720}),
                         [](const ::testing::TestParamInfo<ScreenCase>& i) {
                             // Makes readable test names, so {8, 1280, 720} becomes
                             // "level8_1280x720".
                             return "level" + std::to_string(i.param.level) + "_" +
                                    std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

TEST_F(BoostUi, APressOnABarButtonArmsItAndASecondDisarmsIt) {
    Play(1);
    LevelManager* lm = LevelManager::i();
    BoostIcon* bomb = BarButton(BoostType::Bomb);
    Tap(ScreenCentre(bomb->gameObject()));
    EXPECT_EQ(lm->ActivatedBoost(), bomb);
    Tap(ScreenCentre(bomb->gameObject()));
    // Having nothing armed is not a null pointer but a special empty icon, so the comparison is
    // with that icon.
    EXPECT_EQ(lm->ActivatedBoost(), lm->boostFiring().emptyBoostIcon());
    EXPECT_EQ(bomb->boostCount->text, "3") << "disarming spends nothing";
}

TEST_F(BoostUi, TheShopShowsThePacksOfTheKindPressedWithAnEmptyStock) {
    // With a stock of 0 the same press that would arm a boost opens the shop for its kind.
    Play(1, 540, 960, 0);
    BoostShop* shop = BoostShop::current();
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(shop->gameObject()->activeInHierarchy()) << "the shop starts closed";
    BoostIcon* shovel = BarButton(BoostType::Shovel);
    EXPECT_TRUE(shovel->plus->activeInHierarchy()) << "an empty stock shows the buy badge";
    Tap(ScreenCentre(shovel->gameObject()));
    ASSERT_TRUE(shop->gameObject()->activeInHierarchy());
    EXPECT_EQ(shop->boostType, BoostType::Shovel);
    ASSERT_EQ(shop->boostShopItems.size(), 3u);
    // The product table is indexed by the value of BoostType, and each product holds one count and
    // one price per row of the shop.
    const BoostProduct product = DefaultBoostProducts()[static_cast<size_t>(BoostType::Shovel)];
    for (size_t k = 0; k < 3; ++k) {
        const BoostShopItem* row = shop->boostShopItems[k];
        EXPECT_EQ(row->textCount->text, "x" + std::to_string(product.count[k])) << k;
        EXPECT_EQ(row->textPrice->text, std::to_string(product.GemPrices[k])) << k;
        EXPECT_EQ(row->imageBoost->sprite, "boost_shovel") << k;
        EXPECT_TRUE(row->gameObject()->activeInHierarchy());
    }
    // The store holds no gems before the scene is built, so the 20 is what the game itself gives
    // at a first start.
    EXPECT_EQ(shop->textGems->text, "20") << "the balance of a new player";
    // The close button closes it.
    Tap(ScreenCentre(shop->gameObject()->FindChild("Box/Close")));
    EXPECT_FALSE(shop->gameObject()->activeInHierarchy());
}

TEST_F(BoostUi, PacksFitTheStartingBalanceAndGrowWithTheirSize) {
    // The table can be checked by itself, so no scene is built here.
    const std::vector<BoostProduct> products = DefaultBoostProducts();
    // None is the last value of BoostType, so its number is also the number of real kinds. A new
    // kind added before it needs its own product.
    ASSERT_EQ(products.size(), static_cast<size_t>(BoostType::None));
    for (size_t t = 0; t < products.size(); ++t) {
        const BoostProduct& p = products[t];
        SCOPED_TRACE(Name(static_cast<BoostType>(t)));
        EXPECT_EQ(p.icon, BoostPicture(static_cast<BoostType>(t)));
        EXPECT_FALSE(p.keyDescription.empty());
        EXPECT_LE(p.GemPrices[0], 20) << "a new player can buy the smallest pack";
        // Each pack is compared with the one before it. The price per boost is compared by
        // multiplying crosswise, which avoids rounding in a division: 3 boosts for 10 gems against
        // 10 for 30 gives 30 * 3 = 90, less than 10 * 10 = 100.
        for (size_t k = 1; k < 3; ++k) {
            EXPECT_GT(p.count[k], p.count[k - 1]);
            EXPECT_GT(p.GemPrices[k], p.GemPrices[k - 1]);
            // A bigger pack is cheaper per boost.
            EXPECT_LT(p.GemPrices[k] * p.count[k - 1], p.GemPrices[k - 1] * p.count[k]);
        }
    }
}

TEST_F(BoostUi, ARowDearerThanTheBalanceOpensTheGemShopAndBuysNothing) {
    Play(1, 540, 960, 0);
    BoostShop* shop = BoostShop::current();
    // Opens the shop directly for this kind, without a press on the bar. The frame after it runs
    // before the row's place on the screen is read.
    shop->SetBoost(BoostType::Energy);
    runner_->Step();
    // The dearest pack of energy costs more than a new player's 20 gems.
    Tap(ScreenCentre(shop->boostShopItems[2]->gameObject()));
    GameObject* gems = GameManager::i()->gemsShop;
    ASSERT_NE(gems, nullptr);
    EXPECT_TRUE(gems->activeInHierarchy());
    EXPECT_TRUE(shop->gameObject()->activeInHierarchy()) << "the boost shop stays under it";
    // Stock and gems are both checked, as a purchase would have changed either one.
    EXPECT_EQ(Settings::GetInt("Energy"), 0);
    EXPECT_EQ(InitScript::Gems(), 20);
}

// Each board boost's effect, started on a square in the middle of the board: its firework at
// the blast, then at its end the effect is gone and the boost has acted.
struct EffectCase {
    // The resource is what the board is asked for, and the name is that of the object it creates.
    // Blast and length are both counted in seconds from the start, and the length must be the
    // longer by more than 0.05, or the effect would be gone when the test looks for it after the
    // blast.
    BoostType type;
    const char* resource;
    const char* name;
    float blast, length;
};
class BoostEffects : public BoostUi, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(BoostEffects, RaiseTheBlastAndTheEndAndRemoveThemselves) {
    const EffectCase c = GetParam();
    Play(1);
    LevelManager* lm = LevelManager::i();
    // The middle of the board in whole cells. The square must hold a piece, since the test follows
    // what happens to it.
    Square* sq = lm->GetSquare(lm->maxCols / 2, lm->maxRows / 2);
    ASSERT_NE(sq, nullptr);
    ASSERT_NE(sq->item.get(), nullptr);
    // A Ref turns false once its object is destroyed, so the piece and the effect can still be
    // asked about after they are gone.
    Ref<Item> piece = sq->item;
    // The boost is armed by hand because ActivateBoost is called directly, without a tap on the
    // bar or on the board.
    lm->SetActivatedBoost(BarButton(c.type));
    lm->ActivateBoost(c.resource, sq);
    // Looked up with no step in between: the effect must exist as soon as ActivateBoost returns.
    GameObject* fx = GameObject::Find(c.name);
    ASSERT_NE(fx, nullptr);
    Ref<GameObject> effect(fx);
    EXPECT_NE(fx->GetComponent<BoostAnimation>(), nullptr);
    // Looks just before and just after the blast, then just after the end. With a blast at 1.0 and
    // a length of 1.5, the three checks fall at 0.95, 1.05 and 1.55 seconds.
    runner_->RunFor(c.blast - 0.05f);
    EXPECT_EQ(GameObject::Find("Firework"), nullptr) << "no firework before the blast";
    runner_->RunFor(0.1f);
    GameObject* firework = GameObject::Find("Firework");
    ASSERT_NE(firework, nullptr) << "the blast shows the firework";
    EXPECT_NE(firework->GetComponent<ParticleSystem>(), nullptr);
    EXPECT_TRUE(effect) << "the effect runs on after its blast";
    ASSERT_TRUE(piece);
    EXPECT_FALSE(piece->destroying) << "the boost acts at the effect's end";
    runner_->RunFor(c.length - c.blast);
    EXPECT_FALSE(effect) << "the effect is removed at its end";
    // A cleared piece may be gone, on its way out, or moved to another square. The test for a lost
    // piece comes first because the other two read from it.
    EXPECT_TRUE(!piece || piece->destroying || piece->square.get() != sq)
        << "the piece of the square is cleared";
}

// The times are the effects' own constants, so a change to an effect's timing moves the checks
// along with it.
INSTANTIATE_TEST_SUITE_P(Kinds, BoostEffects,
                         ::testing::Values(EffectCase{BoostType::Bomb, "Prefabs/Effects/bomb", "bomb",
                                                      boost_fx::kBombBlast, boost_fx::kBombLength},
                                           EffectCase{BoostType::Shovel, "Prefabs/Effects/shovel", "shovel",
                                                      boost_fx::kShovelBlast, boost_fx::kShovelLength},
                                           EffectCase{BoostType::Energy, "Prefabs/Effects/energy", "energy",
                                                      boost_fx::kEnergyBlast, boost_fx::kEnergyLength}),
                         [](const ::testing::TestParamInfo<EffectCase>& i) {
                             return std::string(i.param.name);
                         });

// Sets the scene up itself instead of calling Play, which would run straight into the level and
// pass over the menu.
TEST_F(BoostUi, ThePreLevelBoostsAreChosenOnThePreLevelMenuAndAppliedAtTheStart) {
    Settings::Use(std::make_unique<MemoryBackend>());
    Resources::SetAssetRoot(std::filesystem::path(MIRLOBO_FIXTURES) / ".." / ".." / "assets");
    ASSERT_TRUE(target_.ok());
    RenderSystem::SetDevice(&target_.device());
    Settings::SetInt("Stripes", 2);
    Settings::SetInt(kOpenLevelKey, 1);
    runner_ = std::make_unique<HeadlessRunner>(engine_, 540, 960);
    BuildGameScene();
    runner_->Step(2);
    // A level chosen on the map opens its menu.
    ASSERT_EQ(LevelManager::i()->gameStatus(), GameState::Map);
    GameManager::i()->ShowPreLevelMenu();
    GameObject* menu = GameManager::i()->menuPlay;
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->activeInHierarchy());
    auto* play = menu->GetComponent<MenuPlay>();
    ASSERT_EQ(play->boost1->type, BoostType::Stripes);
    ASSERT_EQ(play->boost2->type, BoostType::Colorful_bomb);
    // The boost must start unselected, since the tap below is expected to turn it on.
    EXPECT_FALSE(play->boost1->check);
    runner_->Step(3);
    Tap(ScreenCentre(play->boost1->gameObject()));
    EXPECT_TRUE(play->boost1->check);
    EXPECT_TRUE(play->boost1->checkbox->activeInHierarchy());
    // This is the number of striped pieces the level will start with, not the stock: two appear on
    // the board, while one boost is spent.
    EXPECT_EQ(LevelManager::i()->boostFiring().BoostStriped(), 2);
    // The choice takes as long as it takes: nothing starts until Play.
    runner_->RunFor(10);
    EXPECT_EQ(LevelManager::i()->gameStatus(), GameState::Map);
    Tap(ScreenCentre(menu->FindChild("Box/Play")));
    // Waits for the first moment of preparation, so that the next check sees whether the menu was
    // already closed by then.
    ASSERT_TRUE(
        runner_->RunUntil([] { return LevelManager::i()->gameStatus() == GameState::PrepareGame; }, 5));
    EXPECT_FALSE(menu->activeInHierarchy()) << "the menu has closed before the level is prepared";
    ASSERT_TRUE(runner_->RunUntil([] { return Playing(); }, 20));
    // The stock went from 2 to 1, so choosing the boost and playing the level took exactly one.
    EXPECT_EQ(Settings::GetInt("Stripes"), 1) << "the selected boost is spent when the level starts";
    int striped = 0;
    // A piece counts by what it is or by what it is about to become, as the change may not be
    // finished when play starts. One that matches both ways still counts once.
    for (Item* it : LevelManager::i()->GetItems())
        if (it->CurrentType == ItemsTypes::VERTICAL_STRIPPED ||
            it->CurrentType == ItemsTypes::HORIZONTAL_STRIPPED ||
            it->NextType == ItemsTypes::VERTICAL_STRIPPED || it->NextType == ItemsTypes::HORIZONTAL_STRIPPED)
            ++striped;
    EXPECT_EQ(striped, 2);
}

}  // namespace
}  // namespace mirlobo
