/*
 * Checks the player state that InitScript keeps twice: live, through static accessors such as
 * lifes() and Gems(), and in Settings. Settings::GetInt also sees values not yet flushed, while
 * Stored sees only what was flushed, so using one or the other tells a durable write from one in
 * memory. A test prepares the store, makes an InitScript whose start reads or grants the balances,
 * then calls it or sends it application, key or map events. Tests that start it more than once
 * destroy the old object and step the runner before making the next.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "board/types.h"
#include "match/game_sounds.h"
#include "match/level_manager.h"
#include "match/level_menus.h"
#include "match/settings_keys.h"
#include "platform/core/log.h"
#include "platform/io/resources.h"
#include "platform/ui/event_system.h"
#include "progress/map_events.h"
#include "support/level_text.h"

#include "progress_fixture.h"

using namespace mirlobo;
using mirlobo::testing::CountingSounds;
using mirlobo::testing::ProgressTest;

namespace {

using InitScriptTest = ProgressTest;

// The setup function runs before the grant, so 4 lives and 7 gems come from the fields it sets.
// The second start uses the default cap of 5 and 20 gems; finding 3 (4 - 1) and 5 (7 - 2) instead
// shows that the stored launch mark prevents a second grant.
TEST_F(InitScriptTest, AFreshInstallationIsGrantedItsStartOnce) {
    InitScript* first = MakeInitScript([](InitScript& s) {
        s.CapOfLife = 4;
        s.FirstGems = 7;
    });
    EXPECT_EQ(InitScript::Instance(), first);
    EXPECT_EQ(InitScript::lifes(), 4);
    EXPECT_EQ(InitScript::Gems(), 7);
    EXPECT_EQ(Stored<int>(kLifesKey), 4);
    EXPECT_EQ(Stored<int>(kGemsKey), 7);
    EXPECT_EQ(Stored<int>(kMusicSwitchKey), 1);
    EXPECT_EQ(Stored<int>(kSoundSwitchKey), 1);
    EXPECT_EQ(Stored<int>(kLaunchedKey), 1);

    first->SpendLife(1);
    first->SpendGems(2);
    // A repeated grant would turn the switch back to 1, so the 0 read after the second start
    // covers the switches as well as the balances.
    Settings::SetInt(kMusicSwitchKey, 0);
    Destroy(first->gameObject());
    runner.Step();
    EXPECT_EQ(InitScript::Instance(), nullptr);
    InitScript* second = MakeInitScript();
    EXPECT_EQ(InitScript::Instance(), second);
    EXPECT_EQ(InitScript::lifes(), 3) << "a second start reads what was stored";
    EXPECT_EQ(InitScript::Gems(), 5);
    EXPECT_EQ(Settings::GetInt(kMusicSwitchKey), 0);
}

// Other tests build on these numbers: the cap of 5, the 20 starting gems and the 5 rewarded gems.
// Changing a default means going through their expected values too.
TEST_F(InitScriptTest, DefaultsOfAFreshInstallation) {
    InitScript* init = MakeInitScript();
    EXPECT_EQ(init->CapOfLife, 5);
    EXPECT_EQ(init->TotalTimeForRestLifeHours, 0);
    EXPECT_EQ(init->TotalTimeForRestLifeMin, 15);
    EXPECT_EQ(init->TotalTimeForRestLifeSec, 60);
    EXPECT_EQ(init->FirstGems, 20);
    EXPECT_EQ(init->rewardedGems, 5);
    EXPECT_FALSE(init->losingLifeEveryGame);
    EXPECT_EQ(init->currentReward, RewardedAdsType::GetLifes);
    EXPECT_EQ(InitScript::lifes(), 5);
    EXPECT_EQ(InitScript::Gems(), 20);
}

TEST_F(InitScriptTest, StartUpReadsTheSavedBalancesAndDeparture) {
    SavedGame(2, 321.5f, "2026-12-24T11:14:25");
    Settings::SetInt(kGemsKey, 44);
    MakeInitScript();
    EXPECT_EQ(InitScript::lifes(), 2);
    EXPECT_EQ(InitScript::Gems(), 44);
    EXPECT_EQ(InitScript::RestLifeTimer(), 321.5f);
    EXPECT_EQ(InitScript::DateOfExit(), "2026-12-24T11:14:25");
}

TEST_F(InitScriptTest, LivesNeverGoAboveTheCap) {
    struct Case {
        // 4 + 3 would be 7 and is held to 5; 5 + 1 stays at 5; the other two end below the cap and
        // are plain sums.
        int lives, add, expected;
    } cases[] = {{4, 3, 5}, {1, 2, 3}, {5, 1, 5}, {0, 1, 1}};
    InitScript* init = MakeInitScript();
    for (const Case& c : cases) {
        // lifes() gives a reference, so this sets the live count without storing it. The third
        // case shows why that matters: the store still holds 3 from the second, so finding 5 there
        // proves that AddLife writes even when the cap leaves the count unchanged.
        InitScript::lifes() = c.lives;
        init->AddLife(c.add);
        EXPECT_EQ(InitScript::lifes(), c.expected) << c.lives << " + " << c.add;
        EXPECT_EQ(Stored<int>(kLifesKey), c.expected) << "stored and flushed";
    }
}

// Start-up takes the stored 9 as it is, and lifes() hands it out unclamped. GetLife applies the
// cap, and it writes the 5 back as well, so reading through it changes both copies.
TEST_F(InitScriptTest, StoredLivesAboveTheCapAreBroughtDownOnTheirFirstRead) {
    SavedGame(9, 0, "");
    InitScript* init = MakeInitScript();
    EXPECT_EQ(InitScript::lifes(), 9);
    EXPECT_EQ(Stored<int>(kLifesKey), 9);
    EXPECT_EQ(init->GetLife(), 5);
    EXPECT_EQ(InitScript::lifes(), 5);
    EXPECT_EQ(Stored<int>(kLifesKey), 5);
}

TEST_F(InitScriptTest, SpendingALifeNeedsOne) {
    InitScript* init = MakeInitScript();
    InitScript::lifes() = 1;
    init->SpendLife(1);
    EXPECT_EQ(InitScript::lifes(), 0);
    EXPECT_EQ(Stored<int>(kLifesKey), 0);
    // With no life left the call must leave the count at 0 rather than take it to -1.
    init->SpendLife(1);
    EXPECT_EQ(InitScript::lifes(), 0);
}

TEST_F(InitScriptTest, GemOperationsStoreTheBalanceAndSoundTheCash) {
    struct Case {
        const char* what;
        std::function<void(InitScript&)> run;
        int balance;  // from 20
        int cash;     // times the cash sound played
        int pending;  // waitedPurchaseGems after
    } cases[] = {
        {"SetGems(3)", [](InitScript& s) { s.SetGems(3); }, 3, 0, 0},
        {"AddGems(4)", [](InitScript& s) { s.AddGems(4); }, 24, 1, 0},
        {"AddGems(0) adds the rewarded gems", [](InitScript& s) { s.AddGems(0); }, 25, 1, 0},
        {"a purchase with none pending adds the rewarded gems", [](InitScript& s) { s.PurchaseSucceded(); },
         25, 1, 0},
        {"a purchase adds its pack",
         [](InitScript& s) {
             // The pending pack is static and would carry over into later purchases. The purchase
             // adds it, 20 + 30 = 50, and must set it back to 0, which the last check of the loop
             // verifies.
             InitScript::waitedPurchaseGems() = 30;
             s.PurchaseSucceded();
         },
         50, 1, 0},
        // A balance below 0 would read as 0 at the next start: spending stops at 0.
        {"spending stops at 0", [](InitScript& s) { s.SpendGems(21); }, 0, 1, 0},
    };
    CountingSounds sounds;
    InitScript* init = MakeInitScript();
    for (const Case& c : cases) {
        // Each case starts from 20 whatever the one before left. SetGems itself plays no cash
        // sound, as the first case shows, and clearing the list next drops the sounds of the
        // previous case.
        init->SetGems(20);
        sounds.played.clear();
        c.run(*init);
        EXPECT_EQ(InitScript::Gems(), c.balance) << c.what;
        EXPECT_EQ(Stored<int>(kGemsKey), c.balance) << c.what;
        EXPECT_EQ(sounds.Count("cash"), c.cash) << c.what;
        EXPECT_EQ(InitScript::waitedPurchaseGems(), c.pending) << c.what;
    }
}

// No sound counter is made here, so adding gems has to work with nobody to play the cash sound. An
// amount of 0 again stands for the 5 rewarded gems: 20 + 5 = 25.
TEST_F(InitScriptTest, GemsWithoutAudioServices) {
    InitScript* init = MakeInitScript();
    init->AddGems(0);
    EXPECT_EQ(InitScript::Gems(), 25);
}

// Shorter numbers are padded with zeros to three digits, 7 to 007, and longer ones such as 1234
// are not cut.
TEST_F(InitScriptTest, LevelKeysHaveAtLeastThreeDigits) {
    struct Case {
        int level;
        const char* key;
    } cases[] = {{7, "Level.007.StarsCount"},
                 {1234, "Level.1234.StarsCount"},
                 {100, "Level.100.StarsCount"},
                 {1, "Level.001.StarsCount"}};
    for (const Case& c : cases) EXPECT_EQ(InitScript::GetLevelKey(c.level), c.key);
}

TEST_F(InitScriptTest, LevelStarsAreWrittenWithoutAFlush) {
    InitScript* init = MakeInitScript();
    // SetLevelsStars fills every level from 1 up to its first argument, here 1 to 3 with 2 stars,
    // while SaveLevelStarsCount writes the one level it is given.
    init->SetLevelsStars(3, 2);
    init->SaveLevelStarsCount(9, 3);
    // A count of 0 must write nothing: had it touched level 1, the loop below would find 1 star
    // there instead of 2.
    init->SetLevelsStars(0, 1);
    for (int n : {1, 2, 3}) EXPECT_EQ(Settings::GetInt(LevelStarsKey(n)), 2) << n;
    EXPECT_EQ(Settings::GetInt(LevelStarsKey(4)), 0);
    EXPECT_EQ(Settings::GetInt(LevelStarsKey(9)), 3);
    EXPECT_FALSE(Stored<int>(LevelStarsKey(1))) << "not flushed";
    EXPECT_FALSE(Stored<int>(LevelStarsKey(9)));
}

TEST_F(InitScriptTest, BoostStocksAreReplacedOnPurchaseAndTakenOneByOne) {
    InitScript* init = MakeInitScript();
    init->BuyBoost(BoostType::Colorful_bomb, 10, 3);
    EXPECT_EQ(Stored<int>("Colorful_bomb"), 3);
    // The third argument becomes the whole stock: after 3, buying 2 leaves 2, not 5.
    init->BuyBoost(BoostType::Colorful_bomb, 10, 2);
    EXPECT_EQ(Stored<int>("Colorful_bomb"), 2) << "replaced, not added";
    init->SpendBoost(BoostType::Colorful_bomb);
    EXPECT_EQ(Stored<int>("Colorful_bomb"), 1);
    init->SpendBoost(BoostType::Shovel);
    // Stored gives an empty optional for an absent key, which would not equal 0, so a 0 really is
    // in the store.
    EXPECT_EQ(Stored<int>("Shovel"), 0) << "an empty stock stays empty";
}

TEST_F(InitScriptTest, ATestDeviceStartsWithAStarOnTheFirstHundredLevels) {
    for (bool device : {false, true}) {
        // Without this, stars written in one round could be mistaken for the work of the next.
        Settings::DeleteAll();
        InitScript* init = MakeInitScript([&](InitScript& s) { s.testDevice = device; });
        EXPECT_EQ(Settings::GetInt(LevelStarsKey(1)), device ? 1 : 0);
        EXPECT_EQ(Settings::GetInt(LevelStarsKey(100)), device ? 1 : 0);
        EXPECT_EQ(Settings::GetInt(LevelStarsKey(101)), 0);
        Destroy(init->gameObject());
        runner.Step();
    }
}

// The key goes down and up in separate steps, so the check in between can tell a reaction to the
// press from one to the release. Level 101 marks the upper limit of the unlock.
TEST_F(InitScriptTest, KeyUUnlocksTheFirstHundredLevelsOnlyWithTheDeveloperShortcut) {
    for (bool shortcut : {false, true}) {
        Settings::DeleteAll();
        InitScript* init = MakeInitScript([&](InitScript& s) { s.developerShortcut = shortcut; });
        runner.KeyDown(KeyCode::U);
        runner.Step(2);
        EXPECT_EQ(Settings::GetInt(LevelStarsKey(1)), 0) << "the press does nothing; the release does";
        runner.KeyUp(KeyCode::U);
        runner.Step(2);
        EXPECT_EQ(Settings::GetInt(LevelStarsKey(1)), shortcut ? 1 : 0) << shortcut;
        EXPECT_EQ(Settings::GetInt(LevelStarsKey(100)), shortcut ? 1 : 0) << shortcut;
        EXPECT_EQ(Settings::GetInt(LevelStarsKey(101)), 0);
        Destroy(init->gameObject());
        runner.Step();
    }
}

// The save points: what each writes of the life clock.
TEST_F(InitScriptTest, SavePointsWriteTheLivesTheTimerAndTheDepartureTime) {
    struct Case {
        const char* what;
        float timer;
        std::function<void(Engine&, InitScript&)> run;
        // Disabling writes a timer of 0, whereas the other save points skip timers that are not
        // positive. An empty optional therefore means that the key is absent, which differs from a
        // stored 0.
        std::optional<float> storedTimer;  // nullopt: left as it was (absent)
    } cases[] = {
        {"SaveLifeData", 12.5f, [](Engine&, InitScript& s) { s.SaveLifeData(); }, 12.5f},
        {"SaveLifeData leaves a timer of 0 out", 0, [](Engine&, InitScript& s) { s.SaveLifeData(); },
         std::nullopt},
        {"SaveLifeData leaves a negative timer out", -3, [](Engine&, InitScript& s) { s.SaveLifeData(); },
         std::nullopt},
        {"pause", 7, [](Engine& e, InitScript&) { e.ApplicationPause(true); }, 7.f},
        {"pause, timer 0", 0, [](Engine& e, InitScript&) { e.ApplicationPause(true); }, std::nullopt},
        {"quit", 8, [](Engine& e, InitScript&) { e.ApplicationQuit(); }, 8.f},
        {"disabling writes a timer of 0 too", 0, [](Engine&, InitScript& s) { s.SetEnabled(false); }, 0.f},
        {"disabling", 9, [](Engine&, InitScript& s) { s.SetEnabled(false); }, 9.f},
    };
    for (const Case& c : cases) {
        Settings::DeleteAll();
        // The deletion has to be flushed too, because Stored looks at the flushed data: a timer
        // left from the case before would break the cases that expect none.
        Settings::Save();
        InitScript* init = MakeInitScript();
        // The start has just granted and stored 5 lives, so the 2 checked below can only have been
        // written by the save point.
        InitScript::lifes() = 2;
        InitScript::RestLifeTimer() = c.timer;
        // Moving the clock an hour on after the start makes a departure time taken at start-up
        // 3600 s too old, far outside the tolerance below.
        WallClock::Shift(3600);
        c.run(engine, *init);
        EXPECT_EQ(Stored<float>(kRestLifeTimerKey), c.storedTimer) << c.what;
        EXPECT_EQ(Stored<int>(kLifesKey), 2) << c.what;
        const auto departure = Stored<std::string>(kDateOfExitKey);
        ASSERT_TRUE(departure) << c.what;
        const auto at = ParseLocalIso(*departure);
        ASSERT_TRUE(at) << c.what << ": " << *departure;
        // Accepts an age from 0 to 1 s, which leaves room for the fraction lost when the time is
        // written in whole seconds. A departure in the future fails.
        EXPECT_NEAR(std::chrono::duration<double>(WallClock::Now() - *at).count(), 0.5, 0.5) << c.what;
        Destroy(init->gameObject());
        runner.Step();
    }
}

TEST_F(InitScriptTest, ResumingOnlyPausesSaveNothing) {
    MakeInitScript();
    // The start itself flushes its grant, so the count begins again here to cover the resume
    // alone.
    store->commits = 0;
    engine.ApplicationPause(false);
    EXPECT_EQ(store->commits, 0);
    EXPECT_FALSE(Stored<std::string>(kDateOfExitKey));
}

TEST_F(InitScriptTest, ShowingALevelNotesTheDepartureFromTheMap) {
    InitScript* init = MakeInitScript();
    // A date noted before this shift would be a day off, so a match shows that MarkDeparture reads
    // the clock when it is called.
    WallClock::Shift(-86400);
    init->MarkDeparture();
    EXPECT_EQ(InitScript::DateOfExit(), FormatLocalIso(WallClock::Now()));
    EXPECT_FALSE(Stored<std::string>(kDateOfExitKey)) << "in memory only";
}

// Counts what the focus change asks of the music.
class CountingMusic : public GameMusic {
  public:
    CountingMusic() { current() = this; }
    ~CountingMusic() {
        // Gives up the slot only if it still holds this object, so that destroying an older one
        // does not unregister its successor.
        if (current() == this) current() = nullptr;
    }
    void PlayMusic(int track) override { tracks.push_back(track); }
    void Stop() override { ++stops; }
    std::vector<int> tracks;
    int stops = 0;
};

TEST_F(InitScriptTest, AFocusChangeRestartsTheCurrentMusic) {
    MakeInitScript();
    engine.ApplicationFocus(true);  // nothing to ask without music
    CountingMusic music;
    engine.ApplicationFocus(false);
    engine.ApplicationFocus(true);
    // Losing and gaining focus each ask for track -1 once, and neither calls Stop.
    EXPECT_EQ(music.tracks, (std::vector<int>{-1, -1}));
    EXPECT_EQ(music.stops, 0);
}

// The menus around the map: whether a level choice is blocked, and what was shown.
class FakeMenus : public LevelMenus {
  public:
    FakeMenus() { current() = this; }
    ~FakeMenus() {
        if (current() == this) current() = nullptr;
    }
    void ShowFailedMenu() override {}
    void ShowCompleteMenu() override {}
    void ShowPrePlayBanner() override {}
    void ShowPreFailedBanner() override {}
    void ShowPreCompleteBanner() override {}
    void HidePreCompleteBanner() override {}
    // When this is true, a level choice on the map must have no effect at all, not even on the
    // stored level.
    bool LevelChoiceBlocked() const override { return blocked; }
    void ShowPreLevelMenu() override { ++preLevelMenus; }
    bool blocked = false;
    int preLevelMenus = 0;
};

// Wires InitScript to a real LevelManager and sends choices through the map event, as the map
// would. A choice is stored first, then the menu-play event goes out, and LevelManager ends up
// with the level loaded.
class LevelClickTest : public ProgressTest {
  protected:
    void SetUp() override {
        ProgressTest::SetUp();
        // Overrides are held statically and outlast a test, so they are cleared both before and
        // after.
        Resources::ClearOverrides();
        // The limit of 17 in this text is what the tests look for in LevelManager, as proof that
        // level 7 was really parsed.
        Resources::OverrideText(
            LevelManager::LevelResource(7),
            mirlobo::testing::LevelText("MODE 0\nLIMIT 0/17\nCOLOR LIMIT 4\nSTARS 10/20/30\n", 5, 5));
        init = MakeInitScript();
        GameObject* board = GameObject::Create("LevelManager");
        lm = board->AddComponent<LevelManager>();
        // This is a copy: the new GameField reaches the manager only through SetUpScene, and the
        // other members keep the values they had.
        BoardScene setup = lm->scene();
        setup.GameField = GameObject::Create("GameField", board);
        lm->SetUpScene(setup);
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        menuPlay = Subscription(LevelManager::OnMenuPlay(), [this] {
            ++menuPlays;
            // Reads the key while the event is running. 7 means the level was stored beforehand, 0
            // that it was not yet, and the initial -1 that the event never came.
            menuPlayAt = Settings::GetInt(kOpenLevelKey);
        });
        runner.Step();
    }
    void TearDown() override { Resources::ClearOverrides(); }
    void Click(int level) { MapEvents::Get().LevelSelected.Invoke(nullptr, LevelReachedEventArgs(level)); }

    InitScript* init = nullptr;
    LevelManager* lm = nullptr;
    EventSystem* events = nullptr;
    Subscription menuPlay;
    int menuPlays = 0;
    int menuPlayAt = -1;
};

TEST_F(LevelClickTest, AChosenLevelIsStoredReadAndItsMenuShown) {
    FakeMenus menus;
    Click(7);
    EXPECT_EQ(Stored<int>(kOpenLevelKey), 7) << "stored and flushed";
    EXPECT_EQ(menuPlays, 1);
    EXPECT_EQ(menuPlayAt, 7) << "the menu-play event comes after the level is stored";
    EXPECT_EQ(lm->currentLevel, 7);
    EXPECT_TRUE(lm->levelLoaded);
    EXPECT_EQ(lm->Limit, 17);
    EXPECT_EQ(InitScript::openLevel(), 7);
    EXPECT_EQ(menus.preLevelMenus, 1);
}

// With no menus object there is nothing to show, but the choice must still be stored and
// remembered.
TEST_F(LevelClickTest, AChoiceWithoutMenusIsStillStored) {
    Click(7);
    EXPECT_EQ(Stored<int>(kOpenLevelKey), 7);
    EXPECT_EQ(InitScript::openLevel(), 7);
}

// The counters and the store are not reset between cases, so a leak in an early case would also
// fail the later ones.
TEST_F(LevelClickTest, NothingChangesWhileInputIsOffOrAShopOrMenuIsShowing) {
    struct Case {
        const char* what;
        bool eventSystem, input, blocked;
    } cases[] = {
        {"a shop or menu is showing", true, true, true},
        {"interface input is off", true, false, false},
        {"there is no interface input", false, true, false},
    };
    FakeMenus menus;
    for (const Case& c : cases) {
        menus.blocked = c.blocked;
        events->SetInput(c.input);
        // This case has to stay last: it destroys the event system, and events must not be used
        // afterwards. The break at the end of the loop keeps a case added after it from doing so.
        if (!c.eventSystem) {
            Destroy(events->gameObject());
            runner.Step();
            ASSERT_EQ(EventSystem::current(), nullptr);
        }
        Click(7);
        EXPECT_FALSE(Stored<int>(kOpenLevelKey)) << c.what;
        EXPECT_EQ(Settings::GetInt(kOpenLevelKey), 0) << c.what;
        EXPECT_EQ(menuPlays, 0) << c.what;
        EXPECT_FALSE(lm->levelLoaded) << c.what;
        EXPECT_EQ(InitScript::openLevel(), 0) << c.what;
        EXPECT_EQ(menus.preLevelMenus, 0) << c.what;
        if (!c.eventSystem) break;
    }
}

// Disabling must detach the handler from the map event and enabling must attach it again; the same
// click is ignored first and obeyed second.
TEST_F(LevelClickTest, ADisabledPlayerStateNoLongerAnswersTheMap) {
    init->SetEnabled(false);
    Click(7);
    EXPECT_EQ(InitScript::openLevel(), 0);
    init->SetEnabled(true);
    Click(7);
    EXPECT_EQ(InitScript::openLevel(), 7);
}

// The key names are the save format: a game saved by an earlier build must still be found.
TEST(PlayerKeysTest, KeepTheNamesSavedGamesUse) {
    // The key is a std::string, so the comparison below is by text. With two character pointers it
    // would compare addresses.
    struct Case {
        std::string key;
        const char* stored;
    } cases[] = {
        {kLaunchedKey, "Launched"},
        {kGemsKey, "Gems"},
        {kLifesKey, "Lifes"},
        {kRestLifeTimerKey, "RestLifeTimer"},
        {kDateOfExitKey, "DateOfExit"},
        {kMusicSwitchKey, "Music"},
        {kSoundSwitchKey, "Sound"},
        {kOpenLevelKey, "OpenLevel"},
        {kOpenLevelTestKey, "OpenLevelTest"},
        {LevelStarsKey(7), "Level.007.StarsCount"},
        {LevelScoreKey(7), "Score7"},
        {BoostKey(BoostType::ExtraMoves), "ExtraMoves"},
        {BoostKey(BoostType::Stripes), "Stripes"},
        {BoostKey(BoostType::ExtraTime), "ExtraTime"},
        {BoostKey(BoostType::Bomb), "Bomb"},
        {BoostKey(BoostType::Colorful_bomb), "Colorful_bomb"},
        {BoostKey(BoostType::Shovel), "Shovel"},
        {BoostKey(BoostType::Energy), "Energy"},
        {kLanguageIndexKey, "languageIndex"},
        {kPrivacyPolicyAcceptedKey, "privacyPolicyAccepted"},
        {kRateSuggestCounterKey, "rateSuggestCounter"},
        {kInstertitialOccurrenceCounterKey, "InstertitialOccurrenceCounter"},
        {kShowHowToPlayKey, "ShowHowToPlay"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.key, c.stored);
    // The numbers of these enumerators are pinned too, so inserting a value ahead of them shows up
    // here.
    EXPECT_EQ(static_cast<int>(BoostType::None), 7);
    EXPECT_EQ(Name(BoostType::None), "None");
    EXPECT_EQ(static_cast<int>(RewardedAdsType::GetGoOn), 1);
}

}  // namespace
