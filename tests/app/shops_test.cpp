// The shops and the reward screens, played through their buttons: the life shop with its
// hearts and its video, the gem shop's rows, the rewarded-video block's availability, the
// rate prompt's count, the privacy notice of a first start, the how-to-play pages, the other
// games' panel and the boost information window.
#include <gtest/gtest.h>

#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "app/state_dump.h"
#include "boosts/boost_shop.h"
#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/io/wall_clock.h"
#include "platform/services/analytics.h"
#include "platform/ui/graphic.h"
#include "progress/init_script.h"
#include "shell/ads/watch_video.h"
#include "shell/boosts/boost_info.h"
#include "shell/help/help.h"
#include "shell/kit/animated_button_delay.h"
#include "shell/kit/game_manager.h"
#include "shell/kit/menu_texts.h"
#include "shell/kit/open_url.h"
#include "shell/menus/menu_privacy_policy.h"
#include "shell/menus/menu_rate.h"
#include "shell/scenes/main_menu.h"
#include "shell/shops/gems_shop.h"
#include "shell/shops/life_shop.h"
#include "shell/shops/menu_more_games.h"
#include "shell/shops/shop_ui.h"
#include "tests/app/scripted_game.h"

using namespace mirlobo;
using mirlobo::testing::ScriptedGame;
using mirlobo::testing::ScriptedGameTest;

namespace {

// Rewarded videos as a test wants them: loaded or not, watched to the end or closed early.
// A load asked for while none is loaded fails at once, as on a network without fill.
class FakeVideos : public RewardedVideoSource {
  public:
    // Set by a test or by Arrive and cleared by Show, so one loaded video can be shown once.
    bool loaded = false;
    bool watchedToTheEnd = true;
    // Counts the requests that fail as well, which is how the tests measure the retries.
    int requests = 0;
    int shows = 0;
    Event<> loadedEvent;

    bool IsLoaded() override { return loaded; }
    // The failure is reported from inside the call, before Request returns. With a video loaded
    // the call is merely counted, and loadedEvent is not raised.
    void Request(std::function<void()> onFailedToLoad) override {
        ++requests;
        if (!loaded && onFailedToLoad) onFailedToLoad();
    }
    // Without a loaded video this reports the failure and leaves shows unchanged, so shows counts
    // real showings.
    void Show(std::function<void(bool)> onClosed, std::function<void()> onFailed) override {
        if (!loaded) {
            if (onFailed) onFailed();
            return;
        }
        ++shows;
        // Cleared before the callback, so a caller that asks for availability from inside onClosed
        // already finds the video gone.
        loaded = false;
        if (onClosed) onClosed(watchedToTheEnd);
    }
    // The returned function removes the listener again. It holds a pointer to this object and must
    // not be called after the fake is destroyed.
    std::function<void()> SubscribeLoaded(std::function<void()> fn) override {
        const ListenerId id = loadedEvent.Add(std::move(fn));
        return [this, id] { loadedEvent.Remove(id); };
    }
    void Arrive() {
        // Set before the event goes out, because a listener that asks IsLoaded in its handler has
        // to get true.
        loaded = true;
        loadedEvent.Invoke();
    }
};

// Starts the game in SetUp and puts the fake videos in place of the app's own source, so each test
// begins with a running game and decides for itself whether a video is there.
class ShopsTest : public ScriptedGameTest {
  protected:
    ShopsTest() : ScriptedGameTest(5) {}
    void SetUp() override {
        ScriptedGameTest::SetUp();
        game = std::make_unique<ScriptedGame>();
        RewardedVideoSource::Install(&videos);
        // Two short frames let the new game's objects run before a test touches them.
        Run("frame 0.016\nframe 0.016\n");
    }
    void TearDown() override {
        // The source is installed as a plain pointer to a member of this fixture. That member is
        // destroyed before the members of the base class, so the pointer is withdrawn first.
        RewardedVideoSource::Install(nullptr);
        ScriptedGameTest::TearDown();
    }

    std::string Dumped(const std::string& key) {
        // Empties the output collected so far, so that the value comes from this dump and not from
        // an earlier one. The value is returned as written in the dump: a string keeps its quotes,
        // a number has none.
        game->out.str("");
        Run("dump\n");
        return DumpValue(game->out.str(), key);
    }
    static GameManager& Gm() { return *GameManager::i(); }
    static LifeShop* Lives() { return Gm().liveShop->GetComponent<LifeShop>(); }
    static GemsShop* Gems() { return Gm().gemsShop->GetComponent<GemsShop>(); }
    // Accepts null, so the result of a lookup can be passed on directly. Active in the hierarchy
    // means that a hidden parent hides the object too.
    static bool Shown(const GameObject* go) { return go && go->activeInHierarchy(); }
    // A button can be greyed while it is still interactable, or the other way round, so both are
    // checked.
    static bool Clickable(const AnimatedButtonDelay* b) { return b->interactable && !b->gray(); }
    // Looked up by name on each call, because a launch enters the menu anew and a pointer from an
    // earlier visit may not be used after it. Returns null when no such object is found.
    static Main* MainMenu() {
        GameObject* go = GameObject::Find("Main");
        return go ? go->GetComponent<Main>() : nullptr;
    }
    int Cap() const { return InitScript::Instance()->CapOfLife; }

    FakeVideos videos;
};

// ---- life shop ----

TEST_F(ShopsTest, TheLifeShopAtNoLivesGreysContinueAndAWatchedVideoFillsOneHeartOnTheNextStep) {
    // Loaded before the shop opens, so that its video button is clickable from the first frame.
    videos.loaded = true;
    InitScript::lifes() = 0;
    Gm().BuyLifeShop();
    Run("frame 0.016\n");
    LifeShop* shop = Lives();
    ASSERT_TRUE(Shown(shop->gameObject()));
    EXPECT_FALSE(Clickable(shop->buttonContinue));
    EXPECT_TRUE(Shown(shop->textOutOfLives->gameObject()));
    EXPECT_EQ(shop->textOutOfLives->text, MenuText("OutOfLives"));
    for (const Image* heart : shop->hearts) EXPECT_TRUE(heart->gray);
    ASSERT_TRUE(Clickable(shop->watchVideo->animatedButton));

    const int events = Analytics::eventsWritten();
    Run("button Video\n");
    // Stops in the very frame in which the life arrives. A fixed wait would run past it, and the
    // moment when the life is counted but its heart is still grey could not be seen.
    ASSERT_TRUE(game->runner.RunUntil([] { return InitScript::lifes() == 1; }, 2));
    // The life came in this frame, after its physics steps: the heart waits for the next one.
    EXPECT_EQ(shop->lives, 0);
    EXPECT_TRUE(shop->hearts[0]->gray);
    EXPECT_EQ(Analytics::eventsWritten(), events + 1);
    EXPECT_TRUE(Clickable(shop->buttonContinue));
    EXPECT_FALSE(Shown(shop->textOutOfLives->gameObject()));
    // The life is already in the settings here, before the heart shows it.
    EXPECT_EQ(Settings::GetInt(kLifesKey), 1);

    Run("frame 0.03\n");  // at least one physics step
    EXPECT_EQ(shop->lives, 1);
    EXPECT_FALSE(shop->hearts[0]->gray);
    // Lands in the middle of the animation, where the heart is larger than its normal size. The
    // later wait of 1.2 lets it finish, and the scale has to return to 1.
    Run("frame 0.1\n");
    EXPECT_GT(shop->hearts[0]->transform().localScale.x, 1.f) << "the new heart is punched";
    EXPECT_TRUE(shop->hearts[1]->gray);
    Run("wait 1.2\n");
    EXPECT_NEAR(shop->hearts[0]->transform().localScale.x, 1.f, 1e-3f) << "and back to its size";
}

TEST_F(ShopsTest, OneLifeShortOfTheCapTheVideoButtonGoesOffAfterTheLifeAndStaysOff) {
    videos.loaded = true;
    // One below the cap, so a single video fills the lives and leaves no room for another.
    InitScript::lifes() = Cap() - 1;
    Gm().BuyLifeShop();
    Run("frame 0.016\n");
    LifeShop* shop = Lives();
    ASSERT_TRUE(Shown(shop->gameObject()));
    EXPECT_TRUE(Clickable(shop->buttonContinue));
    EXPECT_FALSE(Shown(shop->textOutOfLives->gameObject()));
    Run("button Video\nwait 1\n");
    EXPECT_EQ(InitScript::lifes(), Cap());
    EXPECT_EQ(shop->lives, Cap());
    EXPECT_FALSE(Clickable(shop->watchVideo->animatedButton));
    // A video that loads now gives no way to a life the cap would take.
    videos.Arrive();
    Run("frame 0.03\n");
    EXPECT_FALSE(Clickable(shop->watchVideo->animatedButton));
    EXPECT_EQ(videos.shows, 1);
}

TEST_F(ShopsTest, AVideoClosedEarlyGivesNoLifeAndTheBlockShowsItsAvailabilityAgain) {
    videos.loaded = true;
    videos.watchedToTheEnd = false;
    InitScript::lifes() = 0;
    Gm().BuyLifeShop();
    // The fake closes the video inside the press, and the wait leaves enough time for a life to
    // arrive if one had been given.
    Run("frame 0.016\nbutton Video\nwait 1\n");
    EXPECT_EQ(videos.shows, 1);
    EXPECT_EQ(InitScript::lifes(), 0);
    LifeShop* shop = Lives();
    EXPECT_FALSE(Clickable(shop->buttonContinue));
    // Showing the video used it up and no other arrives, so the block has to report that none is
    // there.
    EXPECT_FALSE(Clickable(shop->watchVideo->animatedButton)) << "the watched video is gone";
    EXPECT_EQ(shop->watchVideo->textDetail->color, shop->watchVideo->colorMsgGrey);
}

// From a paused level whose restart found no life: a watched video, then Continue starts the
// level again; the close button goes back to the map instead.
TEST_F(ShopsTest, ContinueStartsTheLevelAgainAndCloseGoesToTheMap) {
    // Both ways out are played in the same game, so each pass has to end on the map, with the shop
    // closed and lives to spend.
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "continue");
        videos.loaded = true;
        Run("level 1\nsettle\nbutton Pause\nbutton Restart\nwait 1\n");
        // Taken away once the level is running and just before the restart is confirmed, so it is
        // the restart that finds no life and opens the shop.
        InitScript::lifes() = 0;
        Run("button Yes\nwait 1\n");
        ASSERT_TRUE(Shown(Gm().liveShop));
        // The level stays paused behind the shop; the two buttons below lead out of this state in
        // different directions.
        ASSERT_EQ(LevelManager::i()->gameStatus(), GameState::Pause);
        if (close) {
            Run("button Close\nwait 1\n");
            EXPECT_EQ(LevelManager::i()->gameStatus(), GameState::Map);
            EXPECT_EQ(InitScript::lifes(), 0);
        } else {
            // The lives go from 0 to 1 with the video and back to 0 with Continue. After Close
            // they are 0 as well, but there because none was ever given.
            Run("button Video\nwait 1\nbutton Continue\nwait 1\n");
            EXPECT_NE(LevelManager::i()->gameStatus(), GameState::Map);
            EXPECT_NE(LevelManager::i()->gameStatus(), GameState::Pause);
            EXPECT_EQ(InitScript::lifes(), 0) << "the life went into the new attempt";
            Run("settle\n");
            EXPECT_EQ(LevelManager::i()->gameStatus(), GameState::Playing);
            // Leaves the new attempt by hand, so the next pass can begin from the map as the first
            // did.
            LevelManager::i()->SetGameStatus(GameState::Map);
            Run("wait 1\n");
        }
        EXPECT_FALSE(Shown(Gm().liveShop));
        // Refills the lives that this pass used up; the next one starts a level again.
        InitScript::lifes() = 5;
    }
}

// ---- the video block ----

TEST_F(ShopsTest, WithoutAVideoTheBlockSaysSoInRedAndAsksAgainEveryFiveSeconds) {
    // The fake has no video by default, so the request made on opening fails at once and starts
    // the retry interval.
    InitScript::lifes() = 0;
    Gm().BuyLifeShop();
    Run("frame 0.016\n");
    WatchVideo* block = Lives()->watchVideo;
    EXPECT_FALSE(Clickable(block->animatedButton));
    EXPECT_EQ(block->textDetail->text, MenuText("AdsNotAvailable"));
    EXPECT_EQ(block->textDetail->color, Color(1, 0, 0, 1));
    EXPECT_EQ(block->textDetail->fontSize, 50.f);
    EXPECT_EQ(block->textButton->text, MenuText("RefillLife"));
    EXPECT_EQ(videos.requests, 1);
    // The shop has been open for about 4.92 seconds after this, just short of the interval. The
    // next 0.2 takes it to about 5.12 and the second request, and 5 more to about 10.12 and the
    // third.
    Run("wait 4.9\n");
    EXPECT_EQ(videos.requests, 1);
    Run("wait 0.2\n");
    EXPECT_EQ(videos.requests, 2);
    Run("wait 5\n");
    EXPECT_EQ(videos.requests, 3);
    // A video that arrives makes the button clickable and the line say what it gives.
    videos.Arrive();
    EXPECT_TRUE(Clickable(block->animatedButton));
    EXPECT_EQ(block->textDetail->text, MenuText("ByWatching"));
    EXPECT_EQ(block->textDetail->color, block->colorMsg);
    EXPECT_EQ(block->textDetail->fontSize, static_cast<float>(block->fontSizeMsg));
    // Long enough for two more retries, if the timer were still running.
    Run("wait 10\n");
    EXPECT_EQ(videos.requests, 3) << "no retries while nothing fails";
    // Hidden, the block neither retries nor listens.
    videos.loaded = false;
    Run("button Close\nwait 1\n");
    ASSERT_FALSE(Shown(Gm().liveShop));
    Run("wait 11\n");
    EXPECT_EQ(videos.requests, 3);
    // Hiding the block has to call the function it got from SubscribeLoaded, or its listener would
    // still be counted here.
    EXPECT_EQ(videos.loadedEvent.Count(), 0);
}

// Over the app's own advert network: a card watched to the end gives a life, one closed
// early gives nothing, and the block shows the next video's availability.
TEST_F(ShopsTest, TheHouseNetworksCardGivesALifeOnlyWhenWatchedToTheEnd) {
    // Removes the fake, so that the app's own source answers.
    RewardedVideoSource::Install(nullptr);
    Run("ads rewarded ready\nwait 3\n");
    InitScript::lifes() = 0;
    Gm().BuyLifeShop();
    Run("wait 3\n");
    LifeShop* shop = Lives();
    ASSERT_TRUE(Clickable(shop->watchVideo->animatedButton)) << game->err.str();
    // Three seconds are too short for the card to count as watched, so closing it now is the early
    // close.
    Run("button Video\nwait 3\nbutton AdClose\nwait 1\n");
    EXPECT_EQ(InitScript::lifes(), 0) << "closed early";
    // Gives the network time to load another video after the first has been used.
    Run("wait 5\n");
    ASSERT_TRUE(Clickable(shop->watchVideo->animatedButton)) << "the next video is there";
    Run("button Video\nwait 17\n");
    // Whether the finished card is still open at this point is left open: if its close button is
    // there, it is pressed, and the life must have come either way.
    if (GameObject::Find("AdClose")) Run("button AdClose\nwait 1\n");
    EXPECT_EQ(InitScript::lifes(), 1) << "watched to the end";
    EXPECT_TRUE(Clickable(shop->buttonContinue));
}

// ---- gem shop ----

TEST_F(ShopsTest, TheGemShopShowsTheVideoRowAndFourPacksAndRowTwoBuysTheSecondPack) {
    std::vector<std::string> bought;
    // Replaces the purchase with a recorder, so no store answers and the gems stay as they are.
    // The function refers to a local vector, so it must not be called once this test has returned.
    Gems()->buyProduct = [&](const std::string& id) { bought.push_back(id); };
    InitScript::waitedPurchaseGems() = 0;
    Gm().BuyGems();
    Run("frame 0.016\n");
    GemsShop* shop = Gems();
    ASSERT_TRUE(Shown(shop->gameObject()));
    const std::vector<GemProduct>& packs = GemProducts();
    ASSERT_GE(packs.size(), 4u);
    // The first row is the video, so the row with index k shows the pack with index k - 1, and
    // five rows stand for one video and four packs.
    ASSERT_EQ(shop->buyItems.size(), 5u);
    EXPECT_EQ(shop->buyItems[0]->textCount->text,
              "x " + std::to_string(InitScript::Instance()->rewardedGems));
    EXPECT_EQ(shop->buyItems[0]->textDescription->text, MenuText("RewardedVideo"));
    for (size_t k = 1; k <= 4; ++k) {
        EXPECT_EQ(shop->buyItems[k]->textCount->text, "x " + std::to_string(packs[k - 1].count));
        EXPECT_EQ(shop->buyItems[k]->textDescription->text, MenuText(packs[k - 1].inAppId));
        EXPECT_EQ(shop->buyItems[k]->textPrice->text, FormatPrice(packs[k - 1].price));
    }
    const int gems = InitScript::Gems();
    // The button names count from 1 and the packs from 0, so Pack2 buys packs[1].
    Run("button Pack2\nwait 1\n");
    // Choosing a pack records its gems as awaited and closes the shop; the balance itself does not
    // move yet.
    EXPECT_EQ(InitScript::waitedPurchaseGems(), packs[1].count);
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0], packs[1].inAppId);
    EXPECT_FALSE(Shown(shop->gameObject()));
    EXPECT_EQ(InitScript::Gems(), gems) << "the gems come when the store confirms";

    // A second purchase before the first completes replaces the pending pack.
    Gm().BuyGems();
    Run("frame 0.016\nbutton Pack4\nwait 1\n");
    EXPECT_EQ(InitScript::waitedPurchaseGems(), packs[3].count);
    EXPECT_EQ(bought.back(), packs[3].inAppId);
}

// Everything in the gem shop stands inside the inner border of its box's picture (the
// rounded frame under the header band, 196 to 1046 px down the 900 x 1100 px panel and
// 40 px in from its sides, stretched with the box).
TEST_F(ShopsTest, TheGemShopsRowsStandInsideTheBoxsInnerBorder) {
    Gm().BuyGems();
    Run("frame 0.016\nwait 0.5\n");
    GemsShop* shop = Gems();
    ASSERT_TRUE(Shown(shop->gameObject()));
    // Rectangles on the canvas, so parts with different parents can be compared directly.
    auto rectOf = [](const GameObject* go) { return go->GetComponent<RectTransform>()->canvasRect(); };
    const Rect box = rectOf(shop->gameObject()->FindChild("Box"));
    // The y axis points up, while the picture is measured from its top. In a box 1100 high the
    // inner border runs from 196 below the upper edge to 1100 - 1046 = 54 above the lower one;
    // other heights scale both.
    const float top = box.y + box.height - box.height * 196 / 1100, bottom = box.y + box.height * 54 / 1100;
    const float left = box.x + box.width * 40 / 900, right = box.x + box.width - box.width * 40 / 900;
    std::vector<const GameObject*> parts;
    // The rows are taken from the shop's own list, so a row added later is checked too.
    for (const BuyItem* row : shop->buyItems) parts.push_back(row->gameObject());
    parts.push_back(shop->watchVideo->gameObject());
    parts.push_back(shop->textYouHave->gameObject());
    parts.push_back(shop->textGems->gameObject());
    for (const GameObject* part : parts) {
        SCOPED_TRACE(part->name);
        const Rect r = rectOf(part);
        // Eight units of air are required at the top and the bottom, while at the sides a part may
        // touch the border.
        EXPECT_LE(r.y + r.height, top - 8) << "over the inner border's top";
        EXPECT_GE(r.y, bottom + 8) << "over the inner border's bottom";
        EXPECT_GE(r.x, left);
        EXPECT_LE(r.x + r.width, right);
    }
}

TEST_F(ShopsTest, TheGemShopsVideoGivesTheRewardedGemsAndClosesTheShop) {
    // Loaded before the shop opens, so the first press on Video finds something to show.
    videos.loaded = true;
    Gm().BuyGems();
    Run("frame 0.016\n");
    const int gems = InitScript::Gems();
    const int events = Analytics::eventsWritten();
    Run("button Video\nwait 1\n");
    EXPECT_EQ(InitScript::Gems(), gems + InitScript::Instance()->rewardedGems);
    // The reward must be in the settings as well, not just in the running balance.
    EXPECT_EQ(Settings::GetInt(kGemsKey), InitScript::Gems());
    EXPECT_EQ(Analytics::eventsWritten(), events + 1);
    EXPECT_FALSE(Shown(Gm().gemsShop));
}

TEST_F(ShopsTest, APriceIsACurrencyAmount) {
    // The classic locale is passed in so that the machine's own settings cannot change the decimal
    // sign. As a float 9.99 is slightly smaller, about 9.9899998, so the amount has to be rounded:
    // cutting it off would give 9.98.
    EXPECT_EQ(FormatPrice(0.99f, std::locale::classic()), "$0.99");
    EXPECT_EQ(FormatPrice(9.99f, std::locale::classic()), "$9.99");
}

// ---- boost information ----

TEST_F(ShopsTest, TheBoostShopsInfoButtonTellsWhatTheBoostDoes) {
    // Setting a boost brings up its shop, which holds the Info button pressed next.
    BoostShop::current()->SetBoost(BoostType::Bomb);
    Run("frame 0.016\nbutton Info\nframe 0.016\n");
    BoostInfo* info = BoostInfo::current();
    ASSERT_TRUE(Shown(info->gameObject()));
    EXPECT_EQ(info->image->sprite, "boost_bomb");
    // Looks for a phrase of the description instead of the whole text, so other wording around it
    // may change.
    EXPECT_NE(info->textDescription->text.find("nine cells"), std::string::npos);
    Run("button Ok\nwait 1\n");
    EXPECT_FALSE(Shown(info->gameObject()));
    EXPECT_TRUE(Shown(BoostShop::current()->gameObject())) << "the boost shop stays";
}

// The boost shop's balance follows the gems: a pack bought in the gem shop that a row too
// dear opened (the test store's Buy) shows at once in the boost shop still open below.
TEST_F(ShopsTest, TheBoostShopsBalanceFollowsGemsBoughtWhileItIsOpen) {
    // Has to come before the level is loaded, as the text put in place here is what the level is
    // read from.
    Resources::OverrideText(LevelManager::LevelResource(1), mirlobo::testing::EasyLevel());
    Run("level 1\nsettle\n");
    // With no gems the first row is too dear, and pressing it opens the gem shop over the boost
    // shop.
    InitScript::Gems() = 0;
    Run("button Energy\nwait 0.5\nbutton Row0\nwait 0.5\n");
    ASSERT_TRUE(Shown(BoostShop::current()->gameObject()));
    ASSERT_TRUE(Shown(Gm().gemsShop));
    // A single frame runs after the store's Buy, so a balance that is refreshed later than that
    // would fail below.
    Run("button Pack1\nwait 1\nbutton StoreBuy\nframe 0.016\n");
    // The balance was 0, so it now equals the first pack: the gems are credited and nothing has
    // been spent on the row.
    ASSERT_EQ(InitScript::Gems(), GemProducts().at(0).count);
    ASSERT_EQ(Dumped("screens"), "[\"BoostShop\"]");
    const std::string texts = Dumped("texts");
    // The label and the number are searched as neighbours in the dumped list, so an equal number
    // elsewhere on the screen, such as a price, does not pass for the balance.
    const std::string balance = "\"" + MenuText("YouHave") + "\",\"" + std::to_string(InitScript::Gems()) +
                                "\"";
    EXPECT_NE(texts.find(balance), std::string::npos) << texts;
}

// The boost information's parts keep apart: the picture, the description's box and the Ok
// button, with some room between the text and the button.
TEST_F(ShopsTest, TheBoostInfosDescriptionKeepsClearOfItsButton) {
    // Opened directly, without the boost shop, since just the positions inside its own box matter
    // here.
    BoostInfo::current()->Show(BoostType::Energy);
    Run("frame 0.016\nwait 0.5\n");
    const GameObject* box = BoostInfo::current()->gameObject()->FindChild("Box");
    ASSERT_NE(box, nullptr);
    auto rectOf = [box](const char* name) {
        return box->FindChild(name)->GetComponent<RectTransform>()->canvasRect();
    };
    const Rect picture = rectOf("Picture"), text = rectOf("Description"), ok = rectOf("Ok");
    // The y axis points up, so y is the lower edge and y + height the upper one: the picture's
    // lower edge may meet the text's top but not go below it.
    EXPECT_GE(picture.y, text.y + text.height) << "the picture over the text";
    // At least 30 units must lie between the button's top and the text's lower edge.
    EXPECT_GE(text.y, ok.y + ok.height + 30) << "the text touches the button";
}

// ---- help ----

TEST_F(ShopsTest, HelpOpenedByHandStartsOnTheFirstPageEachTime) {
    // The first round turns to the second page before it closes, so the second round shows that
    // the page is not remembered.
    for (int open = 0; open < 2; ++open) {
        SCOPED_TRACE(open);
        Help* help = Help::Show(true);
        ASSERT_NE(help, nullptr);
        Run("frame 0.016\n");
        EXPECT_EQ(help->i, 0);
        EXPECT_EQ(help->image->sprite, help->sprites[0]);
        // The picture's name is also the key of its text, so the two cannot drift apart.
        EXPECT_EQ(help->textHelp->text, MenuText(help->sprites[0]));
        Run("button Next\nwait 0.5\n");
        EXPECT_EQ(help->i, 1);
        EXPECT_EQ(help->image->sprite, help->sprites[1]);
        Run("button Close\nwait 1\n");
        EXPECT_EQ(GameObject::Find("Help"), nullptr) << "the closed pages are gone";
    }
    EXPECT_FALSE(Settings::HasKey(kShowHowToPlayKey)) << "opened by hand, it is not counted";
}

TEST_F(ShopsTest, TheLastPagesNextClosesTheHelp) {
    Help* help = Help::Show(true);
    ASSERT_NE(help, nullptr);
    // The help is destroyed when it closes, and a plain pointer cannot tell. The reference turns
    // false then, which is what the last line checks.
    Ref<Help> ref(help);
    // From the first page it takes one press fewer than there are pages to reach the last: with
    // four pages, three presses lead to index 3. The press after that closes the help.
    for (size_t k = 1; k < help->sprites.size(); ++k) Run("button Next\nwait 0.5\n");
    EXPECT_EQ(help->i, static_cast<int>(help->sprites.size()) - 1);
    Run("button Next\nwait 1\n");
    EXPECT_FALSE(ref);
}

TEST_F(ShopsTest, TheAutomaticHelpShowsOncePerInstallation) {
    Help* first = Help::Show(false);
    ASSERT_NE(first, nullptr);
    // The key is set as soon as the help opens, so it counts as shown however it is closed.
    EXPECT_EQ(Settings::GetInt(kShowHowToPlayKey), 1);
    Run("key Escape\nwait 0.5\n");
    EXPECT_EQ(GameObject::Find("Help"), nullptr);
    // With the key stored, the call creates nothing and returns null, so callers must be ready for
    // that.
    EXPECT_EQ(Help::Show(false), nullptr);
    Run("frame 0.016\n");
    EXPECT_EQ(GameObject::Find("Help"), nullptr);
}

// ---- more games ----

TEST_F(ShopsTest, TheOtherGamesPanelTogglesWithTheSettingsPanel) {
    // Find does not return the panel while it is hidden, so null stands for hidden throughout this
    // test.
    GameObject* panel = GameObject::Find("MenuMoreGames");
    EXPECT_EQ(panel, nullptr) << "hidden at the start";
    // Each call of the toggle flips the panel once. The sequence ends on shown, so panel is not
    // null when its component is read below.
    for (const bool shown : {true, false, true}) {
        SettingsOnToggle().Invoke();
        panel = GameObject::Find("MenuMoreGames");
        EXPECT_EQ(panel != nullptr, shown);
    }
    MenuMoreGames* games = panel->GetComponent<MenuMoreGames>();
    EXPECT_EQ(games->textHeader->text, MenuText("MoreGames"));
    EXPECT_EQ(games->imagesGames[0]->sprite, games->games[0].sprite);
    games->SelectGame(1);
    EXPECT_EQ(LastOpenedAddress(), StoreDetailsPage(games->games[1].packageName));
}

// ---- main menu: privacy notice and rate prompt ----

class MainMenuTest : public ShopsTest {
  protected:
    // One visit of the main menu from a player's launch.
    void Visit() { Run("launch\nwait-scene main\nwait 2\n"); }
};

TEST_F(MainMenuTest, TheFirstStartShowsThePrivacyNoticeAndThePlayButtonWaitsForAccept) {
    Visit();
    // Read after the launch, since the menu exists from then on.
    Main* menu = MainMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(Shown(menu->menuPrivacyPolicy->gameObject()));
    EXPECT_NE(Dumped("screens").find("MenuPrivacyPolicy"), std::string::npos);
    EXPECT_FALSE(Shown(menu->buttonPlay));
    EXPECT_EQ(Dumped("rateSuggestCounter"), "0") << "the visit is not counted yet";
    // Reading the policy is not consent: the notice stays open and Accept is still needed.
    Run("button Policy\nwait 0.1\n");
    EXPECT_EQ(LastOpenedAddress(), MenuText("PrivacyPolicyUrl"));
    Run("button Accept\nwait 1\n");
    EXPECT_FALSE(Shown(menu->menuPrivacyPolicy->gameObject()));
    EXPECT_TRUE(Shown(menu->buttonPlay));
    EXPECT_EQ(Settings::GetInt(kPrivacyPolicyAcceptedKey), 1);
    // The visit is counted once the notice is accepted, not when the menu opens, so the counter
    // moves from 0 to 1 here and to 2 on the next start.
    EXPECT_EQ(Dumped("rateSuggestCounter"), "1");

    // The next start skips the notice and shows the play button at once.
    Visit();
    menu = MainMenu();
    EXPECT_FALSE(Shown(menu->menuPrivacyPolicy->gameObject()));
    EXPECT_TRUE(Shown(menu->buttonPlay));
    EXPECT_EQ(Dumped("rateSuggestCounter"), "2");
}

TEST_F(MainMenuTest, TheBackKeyClosesThePrivacyNoticeWithoutAcceptingIt) {
    Visit();
    Run("key Escape\nwait 1\n");
    Main* menu = MainMenu();
    EXPECT_FALSE(Shown(menu->menuPrivacyPolicy->gameObject()));
    EXPECT_FALSE(Shown(menu->buttonPlay)) << "until the menu is entered again";
    // No key is written, not even a 0, so the next visit is treated like a first start.
    EXPECT_FALSE(Settings::HasKey(kPrivacyPolicyAcceptedKey));
    Visit();
    EXPECT_TRUE(Shown(MainMenu()->menuPrivacyPolicy->gameObject())) << "asked again";
}

TEST_F(MainMenuTest, TheRatePromptComesOnEveryThirdVisitAndNeverAfterRating) {
    // Accepted in advance, because an open notice would hold back the visit count.
    Settings::SetInt(kPrivacyPolicyAcceptedKey, 1);
    struct Step {
        const char* counter;
        bool prompt;
    } visits[] = {{"1", false}, {"2", false}, {"0", true}, {"1", false}, {"2", false}, {"0", true}};
    // The counter runs 1, 2 and then back to 0, and the prompt comes with the 0. Closing it
    // without rating leaves the cycle running, so it returns three visits later.
    for (const Step& v : visits) {
        Visit();
        EXPECT_EQ(Dumped("rateSuggestCounter"), v.counter);
        EXPECT_EQ(Shown(MainMenu()->menuRate->gameObject()), v.prompt) << v.counter;
        if (v.prompt) Run("button Close\nwait 1\n");
    }
    // Rating from the prompt: the store page opens and the player is never asked again.
    Settings::SetInt(kRateSuggestCounterKey, 2);
    Visit();
    MenuRate* rate = MainMenu()->menuRate;
    ASSERT_TRUE(Shown(rate->gameObject()));
    for (const GameObject* star : rate->stars) EXPECT_TRUE(star->activeSelf()) << "the stars have come";
    EXPECT_EQ(rate->textRateButton->text, MenuText("RateButton"));
    Run("button Rate\nwait 1\n");
    EXPECT_EQ(LastOpenedAddress(), StoreDetailsPage(kAppPackageName));
    // -1 marks a player who has rated. Later visits leave it as it is, so it never gets back to
    // the 0 that brings the prompt.
    EXPECT_EQ(Dumped("rateSuggestCounter"), "-1");
    EXPECT_FALSE(Shown(rate->gameObject()));
    // Three visits make a full cycle, so a counter that was still running would bring the prompt
    // within them.
    for (int k = 0; k < 3; ++k) {
        Visit();
        EXPECT_EQ(Dumped("rateSuggestCounter"), "-1");
        EXPECT_FALSE(Shown(MainMenu()->menuRate->gameObject()));
    }
}

TEST_F(MainMenuTest, ThePlayButtonBringsTheHowToPlayOnceAndALaterPlayDoesNot) {
    // Without this the privacy notice would come first and the play button would be hidden.
    Settings::SetInt(kPrivacyPolicyAcceptedKey, 1);
    Run("launch\nwait-scene main\nwait 1\nbutton Play\nwait-scene game\nwait 1\n");
    EXPECT_NE(Dumped("screens").find("Help"), std::string::npos);
    EXPECT_EQ(Settings::GetInt(kShowHowToPlayKey), 1);
    Run("key Escape\nwait 1\n");
    EXPECT_EQ(Dumped("screens").find("Help"), std::string::npos) << "the back key closes it";
    // The same key press must not also leave the level map: one press closes the topmost screen
    // and the scene stays.
    EXPECT_EQ(Dumped("scene"), "\"game\"") << "and only it";
    // A second launch with the same settings: the key stored by the first help keeps it from
    // opening again.
    Run("launch\nwait-scene main\nwait 1\nbutton Play\nwait-scene game\nwait 1\n");
    EXPECT_EQ(Dumped("screens").find("Help"), std::string::npos);
}

}  // namespace
