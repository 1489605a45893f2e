// Adverts over the house network: interstitials between levels by the occurrence counter, the
// rewarded video's two endings, the settings file and the identifiers of debug mode.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/state_dump.h"
#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/io/wall_clock.h"
#include "platform/sdl/sdl_device.h"
#include "platform/ui/graphic.h"
#include "shell/ads/ad_manager.h"
#include "shell/ads/ad_rewarded_video.h"
#include "shell/ads/house_ads.h"
#include "shell/kit/game_manager.h"
#include "shell/scenes/app_manager.h"
#include "tests/app/scripted_game.h"

using namespace mirlobo;
using mirlobo::testing::EasyLevel;
using mirlobo::testing::ScriptedGame;
using mirlobo::testing::ScriptedGameTest;

namespace {

// Runs the whole game from short scripts on virtual time and checks when adverts appear and what
// they hold up. A test writes any stored setting first, then starts the game, wins or loses levels
// through script lines and direct calls, and compares three views: the state dump, the raw
// settings store and the house network's card and load list. A second fixture builds on this one
// and keeps a rewarded video loaded and watched. The last tests need no game and parse the
// settings text directly.
class AdsTest : public ScriptedGameTest {
  protected:
    AdsTest() : ScriptedGameTest(7) {}
    void SetUp() override {
        ScriptedGameTest::SetUp();
        // The texts go in before the game starts, and the tests open no level outside these three.
        for (int n : {1, 2, 3}) Resources::OverrideText(LevelManager::LevelResource(n), EasyLevel());
    }
    // The game on its map, with the first adverts loaded.
    void Start() { StartGame("frame 0.016\nframe 0.016\nwait 1.1\n"); }
    // Takes a fresh dump at each call, so it shows the state at that moment. Values come as raw
    // text: a flag reads true, while a string keeps its quotes, as in "game".
    std::string Dump(const std::string& key) { return DumpValue(DumpState(), key); }
    // Looks in the store's map itself, so a counter that was never written (no value) can be told
    // from one written as 0.
    std::optional<int> StoredCounter() const {
        const auto it = store->data.find(kInstertitialOccurrenceCounterKey);
        if (it == store->data.end()) return std::nullopt;
        return std::get<int>(it->second);
    }
    static bool Shown(const GameObject* go) { return go && go->activeInHierarchy(); }
    static HouseAds& House() { return *HouseAds::i(); }
    // Also false when there is no app manager or no fade image, so only a true result proves that
    // the image exists.
    static bool BlackScreen() {
        const AppManager* app = AppManager::i();
        return app && app->imageFade && app->imageFade->gameObject()->activeSelf();
    }
    // Level n played to its complete menu and its Next button pressed.
    void WinAndNext(int n) {
        // Settings go in before the level opens, so the level script runs with this number and its
        // star already stored.
        Settings::SetInt(kOpenLevelKey, n);
        Settings::SetInt(LevelStarsKey(n), 1);
        Run("level " + std::to_string(n) + "\n");
        // No chain is played: the score and the star are put in by hand before the status changes,
        // so that whatever the change to Win sets off already finds them.
        LevelManager::Statics().Score = 100;
        LevelManager::i()->goalTracker().SetStarsForTest(1);
        LevelManager::i()->SetGameStatus(GameState::Win);
        // The first wait gives the complete menu time to offer its Next button, the second gives
        // the advert or the next level's menu time to appear.
        Run("wait 1\nbutton Next\nwait 1\n");
    }
    static GameObject* MenuPlay() { return GameManager::i()->menuPlay; }
};

// The counter runs 0, 1, 0: the first win raises it to 1 without an advert, the second is the due
// occasion, shows the card and sets it back. Each value is checked in the running game and in the
// store.
TEST_F(AdsTest, EverySecondWonLevelShowsAnInterstitialAndTheCounterIsStored) {
    Start();
    EXPECT_EQ(Dump("adInterstitialLoaded"), "true");
    EXPECT_EQ(Dump("InstertitialOccurrenceCounter"), "0");

    WinAndNext(1);
    EXPECT_EQ(House().card(), nullptr) << "the first occasion shows no advert";
    EXPECT_TRUE(Shown(MenuPlay())) << "the next level's menu opens at once";
    EXPECT_FALSE(BlackScreen());
    EXPECT_EQ(Dump("InstertitialOccurrenceCounter"), "1");
    EXPECT_EQ(StoredCounter(), 1) << "flushed";
    // Closed by hand, because a menu left open from the first win would spoil the later check that
    // the menu is held back by the advert.
    MenuPlay()->SetActive(false);

    WinAndNext(2);
    ASSERT_NE(House().card(), nullptr) << "the second occasion shows one";
    EXPECT_EQ(House().card()->name, HouseAds::kInterstitialCard);
    EXPECT_FALSE(Shown(MenuPlay())) << "the menu waits for the advert";
    EXPECT_TRUE(BlackScreen());
    EXPECT_EQ(Dump("InstertitialOccurrenceCounter"), "0");
    EXPECT_EQ(StoredCounter(), 0);
    EXPECT_EQ(Time::timeScale(), 1) << "the card leaves the game's time alone";
    EXPECT_EQ(LevelManager::i()->gameStatus(), GameState::Map);
    // The close button comes after 3 s of showing, not before.
    GameObject* close = House().card()->FindChild(HouseAds::kCloseButton);
    ASSERT_NE(close, nullptr);
    // The limits lie 0.05 s either side of the 3 s, since the run stops on a frame and not at an
    // exact time. Unscaled time is used to match the card's own clock.
    const float shownAt = House().cardShownAt();
    game->runner.RunUntil([&] { return Time::unscaledTime() >= shownAt + 2.95f; }, 5);
    EXPECT_FALSE(close->activeSelf());
    game->runner.RunUntil([&] { return Time::unscaledTime() >= shownAt + 3.05f; }, 5);
    EXPECT_TRUE(close->activeSelf());
    Run("button AdClose\nwait 0.1\n");
    EXPECT_EQ(House().card(), nullptr);
    EXPECT_TRUE(Shown(MenuPlay())) << "the menu opens when the advert closes";
    EXPECT_FALSE(BlackScreen());
    EXPECT_EQ(Dump("adInterstitialLoaded"), "false") << "the next one is on its way";
    // A little longer than the default load delay of 1 s, so the advert asked for at the close has
    // arrived.
    Run("wait 1.1\n");
    EXPECT_EQ(Dump("adInterstitialLoaded"), "true");

    // The count survives a restart: the next occasion is the first of two again.
    Run("restart\nframe 0.016\n");
    EXPECT_EQ(Dump("InstertitialOccurrenceCounter"), "0");
}

// The interstitial card as drawn: its line stands out from the art under it, and the land of
// the art meets the card's frame with no line of another colour between them.
TEST_F(AdsTest, TheInterstitialsLineReadsWellOverItsArtAndTheFrameHoldsNoStrayLine) {
    Start();
    WinAndNext(1);
    // The first win only uses up the occasion without an advert; its menu is put away before the
    // second win brings the card.
    MenuPlay()->SetActive(false);
    WinAndNext(2);
    ASSERT_NE(House().card(), nullptr);
    const GameObject* artObject = House().card()->FindChild("Art");
    const Text* line = House().card()->FindChild("Line")->GetComponent<Text>();
    const std::string sprite = artObject->GetComponent<Image>()->sprite;
    // The art at its own size, 900 x 1400 (one unit a pixel).
    OffscreenTarget target(900, 1400);
    ASSERT_TRUE(target.ok());
    for (int pass = 0; pass < 2; ++pass) {  // the second pass draws what the first one made
        target.device().BeginFrame(Color::black());
        target.device().DrawPicture(sprite, RectQuad({0, 0, 900, 1400}), {}, Color::white());
        target.device().EndFrame();
        target.device().pictures().Finish();
    }
    // Relative luminance of an sRGB colour.
    auto luminance = [](float r, float g, float b) {
        // Undoes the sRGB curve of one channel, given in 0 to 1. The three weights below add up to
        // 1, so black gives 0 and white gives 1.
        auto lin = [](float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * lin(r) + 0.7152f * lin(g) + 0.0722f * lin(b);
    };
    // The mean colour of the art under the line's rectangle.
    const Rect art = artObject->GetComponent<RectTransform>()->canvasRect();
    const Rect box = line->GetComponent<RectTransform>()->canvasRect();
    double r = 0, g = 0, b = 0;
    int n = 0;
    // Samples every fourth unit in both directions, which is enough for a mean colour.
    for (float y = box.y; y < box.y + box.height; y += 4)
        for (float x = box.x; x < box.x + box.width; x += 4) {
            // Canvas y grows upwards while pixel rows grow downwards, so the row is measured from
            // the art's top edge. A point a quarter of the way across and a quarter of the way
            // down lands on pixel 225, 350.
            const SDL_Color c = target.PixelAt(
                static_cast<int>((x - art.x) * 900 / art.width),
                static_cast<int>((art.y + art.height - y) * 1400 / art.height));
            r += c.r, g += c.g, b += c.b, ++n;
        }
    // An empty rectangle would leave no samples, and the means below divide by n.
    ASSERT_GT(n, 0);
    // The sums hold channels of 0 to 255, so each is divided by the sample count and then by 255
    // to fit the luminance function.
    const float under = luminance(static_cast<float>(r / n / 255), static_cast<float>(g / n / 255),
                                  static_cast<float>(b / n / 255));
    const float ink = luminance(line->color.r, line->color.g, line->color.b);
    // The contrast ratio of the web accessibility guidelines: the lighter over the darker, so it
    // works for light or dark text. It runs from 1 for equal colours to 1.05 / 0.05 = 21 for white
    // on black; 4.5 is the guidelines' usual minimum for normal text.
    const float contrast = (std::max(ink, under) + 0.05f) / (std::min(ink, under) + 0.05f);
    EXPECT_GE(contrast, 4.5f) << "the line hardly stands out from the art under it";
    // Just inside the frame (its stroke ends 17 px in) along the bottom and the two sides of the
    // land: the sand, not a line of the hill or the sky.
    auto sand = [](SDL_Color c) {
        // Each channel may differ by at most 23 from 242, 213, 138: a red of 219 passes and 218
        // does not. The bytes widen to int before the subtraction, so a negative difference is no
        // problem.
        return std::abs(c.r - 0xf2) < 24 && std::abs(c.g - 0xd5) < 24 && std::abs(c.b - 0x8a) < 24;
    };
    // Row 1380 lies 19 rows above the last one, just clear of the 17 px stroke.
    for (int x = 150; x <= 750; x += 50) EXPECT_TRUE(sand(target.PixelAt(x, 1380))) << "bottom, x " << x;
    for (int y = 1250; y <= 1330; y += 20) {
        // Columns 18 and 881 mirror each other in a picture 900 wide, as 899 - 18 = 881.
        EXPECT_TRUE(sand(target.PixelAt(18, y))) << "left side, y " << y;
        EXPECT_TRUE(sand(target.PixelAt(881, y))) << "right side, y " << y;
    }
}

TEST_F(AdsTest, AStoredCounterIsReadAtStartUp) {
    // Must come before the start, which is when the counter is read. With 1 stored, the very first
    // win is already the second occasion.
    Settings::SetInt(kInstertitialOccurrenceCounterKey, 1);
    Start();
    EXPECT_EQ(Dump("InstertitialOccurrenceCounter"), "1");
    WinAndNext(1);
    EXPECT_NE(House().card(), nullptr) << "the stored occasion counts";
}

TEST_F(AdsTest, AnInterstitialThatNeverLoadsNeverHoldsTheGameUpNorUsesATurn) {
    Start();
    Run("ads interstitial never\n");
    EXPECT_EQ(Dump("adInterstitialLoaded"), "false") << "a loaded advert goes with its fill";
    for (int n : {1, 2, 3}) {
        SCOPED_TRACE(n);
        // Counted anew before each win, so the check below proves that one missed occasion asks
        // for exactly one load.
        const size_t loads = House().loadedUnitIds().size();
        WinAndNext(n);
        EXPECT_EQ(House().card(), nullptr);
        EXPECT_TRUE(Shown(MenuPlay()));
        EXPECT_FALSE(BlackScreen());
        EXPECT_EQ(Dump("InstertitialOccurrenceCounter"), "0");
        EXPECT_EQ(House().loadedUnitIds().size(), loads + 1) << "a new load is asked for";
        MenuPlay()->SetActive(false);
    }
    // No value, rather than a stored 0: the key was not written even once during the three wins.
    EXPECT_FALSE(StoredCounter().has_value()) << "no occasion was counted";
}

// The failed menu's retry goes through the same rule.
TEST_F(AdsTest, TheFailedMenusRetryWaitsForTheAdvert) {
    // Makes the single retry below the due occasion, so one lost level is enough to bring the
    // advert.
    Settings::SetInt(kInstertitialOccurrenceCounterKey, 1);
    Start();
    Run("level 1\n");
    LevelManager::i()->SetGameStatus(GameState::GameOver);
    Run("wait 2\nbutton Again\nwait 1\n");
    ASSERT_NE(House().card(), nullptr) << Dump("InstertitialOccurrenceCounter")
                                       << Dump("adInterstitialLoaded") << Dump("screens") << game->err.str();
    EXPECT_EQ(LevelManager::i()->gameStatus(), GameState::GameOver) << "the replay waits";
    // Comes on top of the second already waited, which takes the card past the 3 s before its
    // close button appears.
    Run("wait 3\nbutton AdClose\nwait 0.1\n");
    EXPECT_EQ(House().card(), nullptr);
    EXPECT_NE(LevelManager::i()->gameStatus(), GameState::GameOver) << "the replay starts";
}

// Records what a show request gets, and on which frame.
struct VideoWatch {
    int closedTrue = 0, closedFalse = 0, failed = 0;
    // Frame numbers, -1 until the event has happened.
    int trueFrame = -1, rewardFrame = -1;
    // Whether the caller had already been told true by the time the fixture's reward handler ran.
    bool grantedInsideReward = false;
    void Show(AdRewardedVideo& v) {
        // Both callbacks hold this object's address, and a reward may arrive after the close, so
        // the watch must stay in place as long as the video can still report.
        v.ShowRewardedVideo(
            [this](bool rewarded) {
                if (rewarded) {
                    ++closedTrue;
                    trueFrame = Time::frameCount();
                } else {
                    ++closedFalse;
                }
            },
            [this] { ++failed; });
    }
};

// The game is already started and its video loaded when a test body begins, so the tests here do
// not call Start themselves. A failed assertion in SetUp keeps the body from running.
class RewardedVideoTest : public AdsTest {
  protected:
    void SetUp() override {
        AdsTest::SetUp();
        Start();
        video = AdRewardedVideo::Current();
        ASSERT_NE(video, nullptr);
        ASSERT_TRUE(video->IsLoaded());
        // Notes the frame of the reward itself, against which the frame of the caller's true is
        // compared.
        House().RewardBasedVideo().OnAdRewarded.Add([this] {
            watch.rewardFrame = Time::frameCount();
            watch.grantedInsideReward = watch.closedTrue > 0;
        });
    }
    AdRewardedVideo* video = nullptr;
    VideoWatch watch;
};

TEST_F(RewardedVideoTest, WatchedToTheEndGivesOneTrueOnTheFrameAfterTheReward) {
    watch.Show(*video);
    ASSERT_NE(House().card(), nullptr);
    EXPECT_EQ(House().card()->name, HouseAds::kVideoCard);
    EXPECT_TRUE(House().card()->FindChild(HouseAds::kCloseButton)->activeSelf()) << "closable at once";
    Run("wait 10\n");
    const Text* countdown = House().card()->FindChild(HouseAds::kCountdown)->GetComponent<Text>();
    // After 10 s the countdown shows 5, so the whole video lasts 15 s and the next wait, to 15.5
    // s, runs just past its end.
    EXPECT_EQ(countdown->text, "5");
    EXPECT_EQ(watch.closedTrue + watch.closedFalse, 0);
    Run("wait 5.5\n");
    EXPECT_EQ(watch.closedTrue, 1);
    EXPECT_EQ(watch.closedFalse, 0);
    EXPECT_FALSE(watch.grantedInsideReward);
    EXPECT_EQ(watch.trueFrame, watch.rewardFrame + 1);
    EXPECT_EQ(House().card(), nullptr);
    // Long enough to bring out a repeated report, and for the next video to load.
    Run("wait 20\n");
    EXPECT_EQ(watch.closedTrue, 1) << "exactly one";
    EXPECT_TRUE(video->IsLoaded()) << "the next video came after the close";
}

TEST_F(RewardedVideoTest, ClosedEarlyGivesOneFalseAndAsksForTheNextVideo) {
    watch.Show(*video);
    // Taken after the show, so the one extra load counted below comes from the close.
    const size_t loads = House().loadedUnitIds().size();
    Run("wait 5\nbutton AdClose\n");
    EXPECT_EQ(House().card(), nullptr);
    EXPECT_EQ(watch.closedFalse, 1);
    EXPECT_EQ(watch.closedTrue, 0);
    EXPECT_EQ(House().loadedUnitIds().size(), loads + 1);
    // Read right after the close, while the new load is still within its delay.
    EXPECT_EQ(Dump("adRewardedLoaded"), "false");
    // The video had about 10 s left to run, so a reward that ignored the early close would turn up
    // within this wait.
    Run("wait 20\n");
    EXPECT_EQ(watch.closedFalse, 1);
    EXPECT_EQ(watch.closedTrue, 0) << "no reward for an early close";
    EXPECT_EQ(Dump("adRewardedLoaded"), "true");
}

// The back key closes a video card early, and only the card: the map under it stays.
TEST_F(RewardedVideoTest, TheBackKeyClosesTheCardAndNothingBelowIt) {
    watch.Show(*video);
    Run("wait 2\nkey Escape\nwait 1\n");
    EXPECT_EQ(House().card(), nullptr);
    EXPECT_EQ(watch.closedFalse, 1);
    EXPECT_EQ(watch.closedTrue, 0);
    EXPECT_EQ(Dump("scene"), "\"game\"");
    EXPECT_EQ(Dump("state"), "\"Map\"");
}

// A caller can get both answers for one video: false at the close, then true on a later frame.
// Code that gives the prize must therefore still accept a true after a false.
TEST_F(RewardedVideoTest, ARewardReportedAfterTheCloseGivesFalseThenTrue) {
    watch.Show(*video);
    Run("wait 2\nbutton AdClose\n");
    EXPECT_EQ(watch.closedFalse, 1);
    House().RewardBasedVideo().OnAdRewarded.Invoke();  // late, as a network may send it
    EXPECT_EQ(watch.closedTrue, 0) << "never inside the notification";
    Run("frame 0.016\n");
    EXPECT_EQ(watch.closedTrue, 1);
    EXPECT_EQ(watch.closedFalse, 1);
}

TEST_F(RewardedVideoTest, WithoutAVideoTheShowFailsAtOnce) {
    Run("ads rewarded never\n");
    EXPECT_EQ(Dump("adRewardedLoaded"), "false");
    watch.Show(*video);
    // The failure is reported inside the show call itself, as no frame has run in between.
    EXPECT_EQ(watch.failed, 1);
    EXPECT_EQ(House().card(), nullptr);
    // Unlike never, this fill does answer a request, with a failure once the load delay has
    // passed.
    Run("ads rewarded fail\n");
    int failures = 0;
    video->RequestRewardBasedVideo([&] { ++failures; });
    // Set up before the wait, because the message is logged when the answer arrives and not when
    // the load is asked for.
    LogCapture log;
    Run("wait 1.1\n");
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(log.Contains("OnAdFailedToLoad. Message: No fill"));
}

TEST_F(AdsTest, FailHalfFailsEveryOtherLoadTheFirstIncluded) {
    Start();
    Run("ads interstitial fail-half\n");
    // Declared before the adverts, so it is destroyed after them: their handlers write to it by
    // reference.
    std::vector<std::string> answers;
    std::vector<std::shared_ptr<InterstitialAd>> ads;
    for (int k = 0; k < 4; ++k) {
        auto ad = House().CreateInterstitial("unit");
        ad->OnAdLoaded.Add([&] { answers.push_back("loaded"); });
        ad->OnAdFailedToLoad.Add([&](const std::string& m) { answers.push_back(m); });
        ad->LoadAd(AdManager::i()->GetAdRequest());
        ads.push_back(ad);
        // Each load is answered before the next is asked for, so the answers stand in the order of
        // the loads.
        Run("wait 1.1\n");
    }
    EXPECT_EQ(answers, (std::vector<std::string>{"No fill", "loaded", "No fill", "loaded"}));
}

TEST_F(AdsTest, DebugModeUsesTheTestIdentifiersEvenWhenIdsAreSet) {
    struct Case {
        bool debug;
        std::string app, interstitial, rewarded;
    };
    // Both cases set the same real identifiers and differ only in the debug flag, so that flag
    // alone decides which set is used.
    for (const Case& c : {Case{true, "house-test-app", "house-test-interstitial", "house-test-rewarded"},
                          Case{false, "real-app", "real-interstitial", "real-rewarded"}}) {
        SCOPED_TRACE(c.debug);
        // A reference to the shared settings, filled in before the start because the network is
        // initialised and the first adverts are loaded there.
        HouseAdsSettings& config = HouseAdsConfig();
        config.debug = c.debug;
        config.appId = "real-app";
        config.interstitialUnitId = "real-interstitial";
        config.rewardedUnitId = "real-rewarded";
        Start();
        EXPECT_EQ(House().initializedAppId(), c.app);
        EXPECT_EQ(AdManager::i()->appId, c.app);
        std::vector<std::string> units = House().loadedUnitIds();
        // Sorted because the order in which the two kinds load does not matter here; the expected
        // list is in alphabetical order.
        std::sort(units.begin(), units.end());
        EXPECT_EQ(units, (std::vector<std::string>{c.interstitial, c.rewarded}));
        EXPECT_EQ(House().lastTestDevices(), std::vector<std::string>{"SIMULATOR"});
        // Ends this game, so that the next case starts one of its own with the changed settings.
        game.reset();
    }
}

TEST_F(AdsTest, ScriptsSetTheFillAndRefuseWhatTheyDoNotKnow) {
    Start();
    Run("ads interstitial fail\nads rewarded never\n");
    EXPECT_EQ(House().settings.interstitial, HouseFill::Fail);
    EXPECT_EQ(House().settings.rewarded, HouseFill::Never);
    // An unknown fill, an unknown kind of advert and a missing fill. All three are refused with
    // the same message, and the parser is called directly so that the error text can be read.
    for (const char* bad : {"ads interstitial sometimes", "ads banner ready", "ads rewarded"}) {
        std::string error;
        EXPECT_FALSE(ParseScriptLine(bad, 1, error).has_value()) << bad;
        EXPECT_NE(error.find("ads takes interstitial or rewarded"), std::string::npos) << bad;
    }
}

// The settings file: what each line sets, and a line that does not read is named and ignored
// whole.
TEST(HouseAdsSettingsTest, GoodLinesApplyABadLineIsNamedAndIgnoredWhole) {
    // Lines count from 1, with comments and blanks included. The bad ones are 5 (a number with a
    // letter after it), 6 (an unknown fill), 8 (an unknown key), 9 (no equals sign) and 12 (an
    // identifier with a space).
    const std::string text =
        "# house adverts\n"
        "interstitial = fail-half\n"
        "rewarded=never   # no videos today\n"
        "load_delay = 2\n"
        "load_delay = 2x\n"
        "interstitial = sometimes\n"
        "debug = false\n"
        "colour = red\n"
        "just words\n"
        "\n"
        "app_id = my-app\n"
        "rewarded_unit_id = two words\n";
    LogCapture log;
    const HouseAdsSettings s = ParseHouseAdsSettings(text, "/data/ads.ini");
    EXPECT_EQ(s.interstitial, HouseFill::FailHalf);
    EXPECT_EQ(s.rewarded, HouseFill::Never);
    EXPECT_EQ(s.loadDelay, 2) << "the bad delay left the good one";
    EXPECT_FALSE(s.debug);
    EXPECT_EQ(s.appId, "my-app");
    EXPECT_EQ(s.rewardedUnitId, "");
    for (int line : {5, 6, 8, 9, 12})
        EXPECT_TRUE(log.Contains("/data/ads.ini:" + std::to_string(line) + ": ", LogLevel::Error)) << line;
    // Exactly five, so the comment, the blank line and the good lines were not reported.
    EXPECT_EQ(log.Count("the line is ignored", LogLevel::Error), 5);
}

TEST(HouseAdsSettingsTest, AMissingFileGivesTheDefaults) {
    LogCapture log;
    const HouseAdsSettings s = ReadHouseAdsSettings(std::filesystem::temp_directory_path() /
                                                    "no-such-folder-mirlobo" / "ads.ini");
    EXPECT_EQ(s.interstitial, HouseFill::Ready);
    EXPECT_EQ(s.rewarded, HouseFill::Ready);
    EXPECT_EQ(s.loadDelay, 1);
    EXPECT_TRUE(s.debug);
    // A missing file is an ordinary case: nothing at all is logged, not even below the error
    // level.
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
