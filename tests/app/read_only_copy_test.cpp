// A second copy of the game on the same data folder reads the saved progress but cannot
// save. It sells, rewards and spends nothing (all of it would be gone when it closes): the
// store's and the videos' buttons are greyed and their line says why.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "boosts/boost_shop.h"
#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/io/settings_store.h"
#include "platform/services/purchasing.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "progress/init_script.h"
#include "shell/ads/watch_video.h"
#include "shell/kit/animated_button_delay.h"
#include "shell/kit/game_manager.h"
#include "shell/kit/menu_texts.h"
#include "shell/menus/menu_failed.h"
#include "shell/shops/gems_shop.h"
#include "shell/shops/life_shop.h"
#include "shell/store/in_apps_integration.h"
#include "tests/app/scripted_game.h"
#include "tests/platform/io/temp_dir.h"

using namespace mirlobo;
using mirlobo::testing::ScriptedGameTest;

namespace {

// The macro must expand to a string literal, since the two literals are joined at compile time.
// The trailing slash lets a level's file name be appended directly.
const std::string kFixtures = MIRLOBO_FIXTURES "/levels/";

// A video source that is loaded at all times and ends a video as watched the moment it is shown.
// With it installed, a missing reward cannot be put down to there being no video, and `shows`
// tells whether one was started at all.
class LoadedVideos : public RewardedVideoSource {
  public:
    bool IsLoaded() override { return true; }
    void Request(std::function<void()>) override {}
    void Show(std::function<void(bool)> onClosed, std::function<void()>) override {
        ++shows;
        // Calling an empty std::function throws, so a caller that passes no callback is allowed
        // for.
        if (onClosed) onClosed(true);
    }
    std::function<void()> SubscribeLoaded(std::function<void()>) override { return {}; }
    int shows = 0;
};

class ReadOnlyCopyTest : public ScriptedGameTest {
  protected:
    ReadOnlyCopyTest() : ScriptedGameTest(9) {}
    // The order matters. The block closes the store that writes the starting values before `first`
    // opens the file, and `first` must hold it before Settings does, or this copy would be the one
    // able to save. The game starts last, so it reads these values.
    void SetUp() override {
        ScriptedGameTest::SetUp();
        file = (dir / "settings.db").string();
        {
            SettingsStore saved(OpenSqliteBackend(file));
            saved.SetInt(kLaunchedKey, 1);
            saved.SetInt(kGemsKey, 30);
            saved.SetInt(kLifesKey, 3);
            // Only int and string values are written; a value of another type in `extra` would be
            // left out without a word.
            for (const auto& [key, value] : extra) {
                if (auto* i = std::get_if<int>(&value)) saved.SetInt(key, *i);
                if (auto* t = std::get_if<std::string>(&value)) saved.SetString(key, *t);
            }
            ASSERT_TRUE(saved.Save());
        }
        // The first copy holds the file; the game of the test is the second.
        first = std::make_unique<SettingsStore>(OpenSqliteBackend(file));
        Settings::Use(OpenSqliteBackend(file));
        ASSERT_FALSE(Settings::CanSave());
        RewardedVideoSource::Install(&videos);
        StartGame();
    }
    void TearDown() override {
        // The source was installed as a plain pointer to a member of the fixture, so it is taken
        // out before that member is destroyed.
        RewardedVideoSource::Install(nullptr);
        ScriptedGameTest::TearDown();
    }
    static GameManager& Gm() { return *GameManager::i(); }
    static bool Clickable(const AnimatedButtonDelay* b) { return b->interactable && !b->gray(); }
    // The dialog may not exist at all or may exist hidden; both count as not shown.
    static bool DialogShown() {
        GameObject* go = GameObject::Find("TestStoreDialog");
        return go && go->activeInHierarchy();
    }
    // The first copy's file, as its next start reads it.
    int SavedGems() const {
        // Reads the file and not the running game's Settings, so a change that stayed in memory
        // does not show up here.
        return SettingsStore(OpenSqliteBackend(file, StoreAccess::ReadOnly)).GetInt("Gems");
    }

    // Has to be filled before this class's SetUp runs, which copies it into the file.
    std::map<std::string, SettingValue> extra;  // more saved values
    mirlobo::testing::TempDir dir;
    std::string file;
    // Kept open for as long as the game under test must be unable to save. Declared after `dir`,
    // it is destroyed before it.
    std::unique_ptr<SettingsStore> first;
    LoadedVideos videos;
    LogCapture log;
};

TEST_F(ReadOnlyCopyTest, TheGemShopSellsNothingAndSaysWhy) {
    Gm().BuyGems();
    Run("frame 0.016\n");
    GemsShop* shop = Gm().gemsShop->GetComponent<GemsShop>();
    // Slot 0 is passed over: the index also names the button, and the names start at Pack1.
    for (size_t k = 1; k < shop->buyItems.size(); ++k) {
        GameObject* button = shop->buyItems[k]->gameObject()->FindChild("Pack" + std::to_string(k));
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(Clickable(button->GetComponent<AnimatedButtonDelay>())) << "pack " << k;
    }
    EXPECT_FALSE(Clickable(shop->watchVideo->animatedButton));
    EXPECT_EQ(shop->watchVideo->textDetail->text, MenuText("SavingOff"));

    Run("button Pack1\nwait 1\n");
    // Were a purchase started, the store's dialog would take it.
    if (DialogShown()) Run("button StoreBuy\nwait 0.1\n");
    EXPECT_EQ(InitScript::Gems(), 30);
    EXPECT_FALSE(log.Contains("could not be kept for a restart"));
    // Nor through the store glue itself.
    InitScript::waitedPurchaseGems() = GemProducts()[0].count;
    InAppsIntegration::THIS()->BuyProductID(GemProducts()[0].inAppId);
    EXPECT_FALSE(DialogShown());
    EXPECT_TRUE(log.Contains("this copy of the game cannot save"));
    EXPECT_EQ(SavedGems(), 30);
}

TEST_F(ReadOnlyCopyTest, VideosGiveNoRewardAndSayWhy) {
    Gm().BuyLifeShop();
    Run("frame 0.016\n");
    WatchVideo* block = Gm().liveShop->GetComponent<LifeShop>()->watchVideo;
    EXPECT_FALSE(Clickable(block->animatedButton));
    EXPECT_EQ(block->textDetail->text, MenuText("SavingOff"));
    Run("button Video\nwait 1\n");
    block->PlayVideo();  // as a press that came through would
    // Reports a finished video directly, with the same `true` that LoadedVideos::Show passes, so
    // the reward itself is tested apart from the showing.
    block->OnVideoClosed(true);
    Run("frame 0.016\n");
    EXPECT_EQ(videos.shows, 0);
    EXPECT_EQ(InitScript::lifes(), 3);
}

TEST_F(ReadOnlyCopyTest, NoGemsAreSpentOnBoostsOrContinues) {
    BoostShop* shop = BoostShop::current();
    shop->SetBoost(BoostType::Bomb);
    Run("frame 0.016\n");
    ASSERT_NE(shop->textSavingOff, nullptr);
    EXPECT_TRUE(shop->textSavingOff->gameObject()->activeInHierarchy());
    EXPECT_EQ(shop->textSavingOff->text, MenuText("SavingOff"));
    EXPECT_FALSE(shop->boostShopItems[0]->GetComponent<Button>()->interactable);
    // Called directly, since a greyed button alone would not prove that the purchase behind it is
    // refused.
    shop->BuyBoost(shop->boostShopItems[0]->gameObject());
    EXPECT_EQ(InitScript::Gems(), 30);
    EXPECT_EQ(Settings::GetInt("Bomb"), 0);
    shop->gameObject()->SetActive(false);

    Run("level " + kFixtures +
        "failed_moves.txt\nsettle\nset 0,0 0\nset 1,0 0\nset 2,0 0\ndrag 0,0 1,0 2,0\nsettle\n"
        "expect state GameOver\n");
    // Taken after the level has ended, so that the comparison below covers only the attempts to
    // continue.
    const int gems = InitScript::Gems();
    GameObject* buy = GameObject::Find("BuyContinue");
    ASSERT_NE(buy, nullptr);
    EXPECT_FALSE(Clickable(buy->GetComponent<AnimatedButtonDelay>()));
    Run("button BuyContinue\nwait 1\n");
    GameObject::Find("MenuFailed")->GetComponent<MenuFailed>()->BuyFailed();
    EXPECT_EQ(InitScript::Gems(), gems);
    EXPECT_EQ(LevelManager::i()->gameStatus(), GameState::GameOver);
}

// A purchase confirmed in an earlier run is left to a copy that can keep it.
class ReadOnlyCopyWithAPurchaseTest : public ReadOnlyCopyTest {
  protected:
    // The pending entry and its gem count go into `extra` before the base SetUp, which writes them
    // to the file and then starts the game on it.
    void SetUp() override {
        extra[TestStore::kPendingKey] = "test-1 " + GemProducts()[1].inAppId + "\n";
        extra[kPurchaseGemsPendingKey] = GemProducts()[1].count;
        ReadOnlyCopyTest::SetUp();
    }
};

TEST_F(ReadOnlyCopyWithAPurchaseTest, LeavesAPendingPurchaseUndelivered) {
    EXPECT_EQ(InitScript::Gems(), 30);
    EXPECT_EQ(TestStore::PendingPurchases(), std::vector<std::string>{GemProducts()[1].inAppId});
    // The game goes first, then `first` lets go of the file; while that was open, SetUp found that
    // Settings could not save.
    game.reset();
    first.reset();
    // The copy that can save gets it at its next start.
    Context c;
    ContextScope scope(c);
    Settings::Use(OpenSqliteBackend(file));
    ASSERT_TRUE(Settings::CanSave());
    WallClock::UseVirtual(*ParseLocalIso(kHeadlessDate));
    mirlobo::testing::ScriptedGame next;
    ASSERT_TRUE(next.Run("wait 0.1\n"));
    // The saved 30 plus the pending product's count, added once; the list is then empty, so
    // nothing is left to deliver again.
    EXPECT_EQ(InitScript::Gems(), 30 + GemProducts()[1].count);
    EXPECT_TRUE(TestStore::PendingPurchases().empty());
}

}  // namespace
