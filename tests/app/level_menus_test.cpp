// The dialogs around a level, played through the buttons on screen: the pre-level menu, the
// pause menu with its confirmation, the complete menu with its stars, count-up and fireworks,
// and the congratulation screen after the map's last level.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/io/language_table.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/io/wall_clock.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_builder.h"
#include "progress/init_script.h"
#include "progress/levels_map.h"
#include "shell/audio/sound_base.h"
#include "shell/kit/animated_button_delay.h"
#include "shell/kit/fireworks.h"
#include "shell/kit/game_manager.h"
#include "shell/map/map_scene.h"
#include "shell/menus/menu_pause.h"
#include "shell/menus/menu_play.h"
#include "shell/menus/panel_complete.h"
#include "tests/app/scripted_game.h"
#include "tests/platform/render/fake_device.h"
#include "tests/support/level_text.h"

using namespace mirlobo;
using mirlobo::testing::EasyLevel;
using mirlobo::testing::ScriptedGame;
using mirlobo::testing::ScriptedGameTest;

namespace {

class LevelMenusTest : public ScriptedGameTest {
  protected:
    LevelMenusTest() : ScriptedGameTest(7) {}
    void SetUp() override {
        ScriptedGameTest::SetUp();
        Resources::OverrideText(LevelManager::LevelResource(1), EasyLevel());
        StartGame();
    }
    static GameManager& Gm() { return *GameManager::i(); }
    static LevelManager& Lm() { return *LevelManager::i(); }
    static GameState State() { return Lm().gameStatus(); }
    static bool Shown(GameObject* go) { return go && go->activeInHierarchy(); }
    int Heard(const std::string& name) const { return game->runner.audio().Heard(name); }
    // The name of clip k of a sound-bank field.
    static std::string Clip(std::string_view field, int k) {
        return SoundBase::i()->Clips(field)[static_cast<size_t>(k)].name;
    }
    // The complete menu as the win shows it, for a score and stars of the level in play.
    PanelComplete* ShowComplete(int score, int stars) {
        LevelManager::Statics().Score = score;
        Lm().goalTracker().SetStarsForTest(stars);
        Lm().SetGameStatus(GameState::Win);
        return Gm().menuComplete->GetComponent<PanelComplete>();
    }
    // What the score text shows, frame by frame, until it has stood still for half a second.
    std::vector<std::string> CountUp(PanelComplete* panel) {
        std::vector<std::string> shown;
        int still = 0;
        while (still < 30) {
            game->runner.Step();
            const std::string& now = panel->levelDetails->textScore->text;
            if (shown.empty() || shown.back() != now) {
                shown.push_back(now);
                still = 0;
            } else {
                ++still;
            }
        }
        return shown;
    }
};

TEST_F(LevelMenusTest, AButtonPressedWhileADialogClosesDoesNothing) {
    Run("marker 1\n");
    GameObject* menu = Gm().menuPlay;
    ASSERT_TRUE(Shown(menu));
    menu->GetComponent<MenuPlay>()->CloseButton();
    // Play is still on screen for the quarter second of the closing, but takes no touch.
    Run("frame 0.016\nbutton Play\nwait 1.5\n");
    EXPECT_FALSE(Shown(menu));
    EXPECT_EQ(State(), GameState::Map);
    EXPECT_EQ(InitScript::lifes(), 5) << "no level was started";
    // Once closed, input is back: the map's next choice opens the menu, and Play plays.
    Run("marker 1\nbutton Play\nwait 1\n");
    EXPECT_EQ(State(), GameState::PrepareGame);
}

// The pre-level menu shows the level's goals as pictures with the counts asked, over the goal in
// words: one per ingredient asked for (none for an entry that asks for nothing), the cages, the
// score goal's points.
TEST_F(LevelMenusTest, ThePreLevelMenuShowsTheGoalsAsPicturesWithTheirCounts) {
    const struct {
        std::string level;
        std::vector<std::pair<std::string, std::string>> icons;  // picture, count
    } cases[] = {
        {mirlobo::testing::LevelText(
             "MODE 1\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\nCOLLECT COUNT 3/0/4\n", 5, 5),
         {{"ingredient_0", "3"}, {"ingredient_2", "4"}}},
        {mirlobo::testing::LevelText("MODE 4\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\n", 3, 2, "13"),
         {{"cage", "6"}}},
        {mirlobo::testing::LevelText("MODE 0\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/250/300\nGETSTARS 2\n", 5,
                                     5),
         {{"icon_star", "250"}}},
    };
    for (const auto& c : cases) {
        game.reset();
        Resources::OverrideText(LevelManager::LevelResource(1), c.level);
        game = std::make_unique<ScriptedGame>();
        Run("frame 0.016\nframe 0.016\nmarker 1\n");
        auto* menu = Gm().menuPlay->GetComponent<MenuPlay>();
        ASSERT_TRUE(Shown(menu->gameObject()));
        std::vector<std::pair<std::string, std::string>> shown;
        for (auto& entry : menu->goalIcons->children())
            shown.emplace_back(entry->FindChild("Icon")->GetComponent<Image>()->sprite,
                               entry->FindChild("Count")->GetComponent<Text>()->text);
        EXPECT_EQ(shown, c.icons) << c.level;
        EXPECT_FALSE(menu->levelDetails->textTargetDescription->text.empty());
    }
}

// A delayed button holds every touch off until its click; one without a delay clicks at once.
TEST_F(LevelMenusTest, ADelayedButtonClicksLaterWithInputOffAndAZeroDelayOneAtOnce) {
    struct Case {
        float delay;
        bool clickedAtOnce;
    };
    for (const Case c : {Case{0.f, true}, Case{0.6f, false}}) {
        SCOPED_TRACE(c.delay);
        Image* img = MakeImage(Gm().canvasGlobal, "TestButton", AnchorPreset::Center, {0, 0}, {200, 100});
        auto* b = img->gameObject()->AddComponent<AnimatedButtonDelay>();
        b->delay = c.delay;
        int clicks = 0;
        b->onClick.Add([&clicks] { ++clicks; });
        b->Press();
        EXPECT_EQ(clicks, c.clickedAtOnce ? 1 : 0);
        EXPECT_EQ(EventSystem::current()->inputEnabled(), c.clickedAtOnce);
        game->runner.RunFor(0.7f);
        EXPECT_EQ(clicks, 1);
        EXPECT_TRUE(EventSystem::current()->inputEnabled());
        Destroy(img->gameObject());
        game->runner.Step();
    }
}

TEST_F(LevelMenusTest, PlayWithoutALifeOpensTheLifeShopAndTheMenuStays) {
    InitScript::lifes() = 0;
    GameObject* shop =
        MakeRect(Gm().canvasGlobal, "TestLifeShop", AnchorPreset::Stretch, {0, 0}, {0, 0})->gameObject();
    shop->SetActive(false);
    Gm().liveShop = shop;
    Run("marker 1\nbutton Play\nwait 1\n");
    EXPECT_TRUE(Shown(shop));
    EXPECT_TRUE(Shown(Gm().menuPlay));
    EXPECT_EQ(State(), GameState::Map);
}

TEST_F(LevelMenusTest, ThePauseButtonPausesOnlyAGameInPlay) {
    GUIEvents::Pause();
    EXPECT_FALSE(Shown(Gm().menuPause)) << "on the map";
    Run("level 1\nbutton Pause\n");
    EXPECT_TRUE(Shown(Gm().menuPause));
    EXPECT_EQ(State(), GameState::Pause);
    EXPECT_EQ(Time::timeScale(), 0.f);
    // The back key resumes.
    Run("key Escape\nwait 0.5\n");
    EXPECT_EQ(State(), GameState::Playing);
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(Shown(Gm().menuPause));
}

// A pad's B and Back are the back key, its Start pauses: each opens the pause menu of a level
// in play, and B on the pause menu resumes as Escape does.
TEST_F(LevelMenusTest, ThePadsBackKeysAndStartPauseALevel) {
    for (const char* key : {"PadB", "PadBack", "PadStart"}) {
        SCOPED_TRACE(key);
        Run(std::string("level 1\nkey ") + key + "\nwait 0.5\n");
        EXPECT_TRUE(Shown(Gm().menuPause));
        EXPECT_EQ(State(), GameState::Pause);
        Run("key PadB\nwait 0.5\n");
        EXPECT_EQ(State(), GameState::Playing);
        EXPECT_FALSE(Shown(Gm().menuPause));
    }
}

// The dialogs' pictures and texts only show something: a touch anywhere finds one of the
// dialog's buttons (or a boost button) or the shade under the whole dialog.
TEST_F(LevelMenusTest, OnlyTheButtonsAndTheShadeOfADialogCatchTouches) {
    Run("level 1\n");
    struct Case {
        const char* name;
        std::set<std::string> buttons;
    };
    for (const Case& c : {Case{"MenuPlay", {"Play", "Close", "Stripes", "Colorful_bomb"}},
                          Case{"MenuPause", {"Resume", "Restart", "Quit", "Music", "Sound"}},
                          Case{"MenuComplete", {"Next", "Replay", "MainMenu"}}}) {
        SCOPED_TRACE(c.name);
        GameObject* dialog = Gm().canvasGlobal->FindChild(c.name);
        ASSERT_NE(dialog, nullptr);
        dialog->SetActive(true);
        game->runner.RunFor(1);
        std::set<std::string> hitButtons, others;
        for (float y = 5; y < 960; y += 10)
            for (float x = 5; x < 540; x += 10) {
                GameObject* hit = RaycastUI({x, y});
                if (hit && c.buttons.count(hit->name))
                    hitButtons.insert(hit->name);
                else if (hit != dialog->FindChild("Dim"))
                    others.insert(hit ? hit->name : "nothing");
            }
        EXPECT_EQ(hitButtons, c.buttons);
        EXPECT_TRUE(others.empty()) << *others.begin();
        dialog->SetActive(false);
        game->runner.Step();
    }
}

// Restart and quit ask first; yes closes both dialogs and goes on at normal game speed.
TEST_F(LevelMenusTest, RestartAndQuitFromThePauseMenu) {
    struct Case {
        const char* button;
        int lives;  // before yes
        GameState after;
        int livesAfter;
        bool shopShown;
    };
    for (const Case& c :
         {Case{"Restart", 4, GameState::PrepareGame, 3, false}, Case{"Restart", 0, GameState::Pause, 0, true},
          Case{"Quit", 4, GameState::Map, 4, false}}) {
        SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(c.lives) + " lives");
        GameObject* shop =
            MakeRect(Gm().canvasGlobal, "TestLifeShop", AnchorPreset::Stretch, {0, 0}, {0, 0})->gameObject();
        shop->SetActive(false);
        Gm().liveShop = shop;
        Run("level 1\nbutton Pause\nbutton " + std::string(c.button) + "\nwait 1\n");
        GameObject* confirm = GameObject::Find("MenuConfirm");
        ASSERT_TRUE(Shown(confirm));
        EXPECT_NE(confirm->FindChild("Box/Text")->GetComponent<Text>()->text.find("?"), std::string::npos);
        InitScript::lifes() = c.lives;
        Run("button Yes\nwait 1\n");
        EXPECT_FALSE(Shown(confirm));
        EXPECT_FALSE(Shown(Gm().menuPause));
        EXPECT_EQ(Time::timeScale(), 1.f);
        EXPECT_EQ(State(), c.after);
        EXPECT_EQ(InitScript::lifes(), c.livesAfter);
        EXPECT_EQ(Shown(shop), c.shopShown);
        Destroy(shop);
        InitScript::lifes() = 5;
        Lm().SetGameStatus(GameState::Map);
        Run("frame 0.016\n");
    }
}

TEST_F(LevelMenusTest, AOneStarWinShowsOneStarWithOneSoundThenFireworksAndCountsUp) {
    Run("level 1\n");
    PanelComplete* panel = ShowComplete(1250, 1);
    ASSERT_EQ(PanelComplete::instance(), panel);
    const int starSounds = Heard(Clip("star", 0)) + Heard(Clip("star", 1)) + Heard(Clip("star", 2));
    EXPECT_EQ(CountUp(panel), (std::vector<std::string>{"0", "500", "1000", "1250"}));
    game->runner.RunFor(1);
    EXPECT_TRUE(Shown(panel->stars[0]));
    EXPECT_FALSE(Shown(panel->stars[1]));
    EXPECT_FALSE(Shown(panel->stars[2]));
    EXPECT_EQ(Heard(Clip("star", 0)) + Heard(Clip("star", 1)) + Heard(Clip("star", 2)) - starSounds, 1);
    EXPECT_EQ(Heard(Clip("star", 0)), 1);
    ASSERT_TRUE(Shown(panel->fireworks->gameObject()));
    ASSERT_TRUE(panel->fireworks->firework && panel->fireworks->firework1);
    // The bursts move about inside the disc around the middle.
    const Vec3 before = panel->fireworks->firework->transform().position();
    game->runner.RunFor(1);
    const Vec3 after = panel->fireworks->firework->transform().position();
    EXPECT_NE(before.x, after.x);
    EXPECT_LE(std::hypot(after.x, after.y), Fireworks::kRadius);
    // Closing the menu takes them away.
    panel->Replay();
    game->runner.RunFor(0.5f);
    EXPECT_FALSE(panel->fireworks->firework);
}

// The bursts are drawn over the menu's box and under everything on it: the title, the
// level, the stars, the score and the buttons stay readable while they go off.
TEST_F(LevelMenusTest, TheFireworksBurstOverTheBoxAndUnderItsTextsAndButtons) {
    Run("level 1\n");
    PanelComplete* panel = ShowComplete(1250, 3);
    game->runner.RunFor(2.5f);
    ASSERT_TRUE(Shown(panel->fireworks->gameObject()));
    mirlobo::testing::RecordingDevice device;
    device.width = 540;
    device.height = 960;
    RenderSystem::SetDevice(&device);
    RenderSystem::RenderFrame();
    RenderSystem::SetDevice(nullptr);
    // Draw k of the frame; the menus are drawn last, so the panel's draws are the last ones
    // of their names.
    const std::vector<std::string>& order = device.order;
    auto last = [&](const std::string& name) {
        const auto it = std::find(order.rbegin(), order.rend(), name);
        return it == order.rend() ? -1L : static_cast<long>(order.rend() - it) - 1;
    };
    const long sparks = last("fx_firework_spark");
    ASSERT_GE(sparks, 0) << "no spark drawn";
    const long box = std::find(order.begin(), order.end(), "fx_firework_spark") - order.begin() - 1;
    EXPECT_EQ(order[static_cast<size_t>(box)], "ui_panel") << "the first spark comes right after the box";
    for (const Text* t :
         {panel->textCompleateHeader, panel->levelDetails->textLevel.get(), panel->textYourScore,
          panel->levelDetails->textScore.get(), panel->levelDetails->textBestScore.get()}) {
        SCOPED_TRACE(t->text);
        EXPECT_GT(last("text:" + t->text), sparks) << "a spark is drawn over it";
    }
    for (const std::string picture : {"icon_star", "ui_button_green", "ui_button_orange", "ui_button_blue"})
        EXPECT_GT(last(picture), sparks) << picture;
}

TEST_F(LevelMenusTest, TheCountUpOfALargeScoreIsShortAndEndsOnTheScore) {
    Run("level 1\n");
    const std::vector<std::string> shown = CountUp(ShowComplete(200000, 3));
    EXPECT_LE(shown.size(), static_cast<size_t>(kScoreCountFrames + 2));
    EXPECT_EQ(shown.front(), "0");
    EXPECT_EQ(shown.back(), "200000");
    for (size_t k = 1; k < shown.size(); ++k) EXPECT_LT(std::stoi(shown[k - 1]), std::stoi(shown[k]));
}

// The best score beside the count: one this win set (or matched) appears when the count
// reaches it, so that no frame shows "Your score 0" over the best just made; a higher best
// from before stands from the first frame.
TEST_F(LevelMenusTest, TheBestScoreAppearsWhenTheCountReachesTheBestThisWinMade) {
    struct Case {
        int before, score;
        bool newBest;
    };
    for (const Case c : {Case{0, 1250, true}, Case{1250, 1250, true}, Case{5000, 1250, false}}) {
        SCOPED_TRACE(c.before);
        Run("level 1\n");
        // The win stores the best before the menu shows.
        const std::string key = LevelScoreKey(Settings::GetInt(kOpenLevelKey, 0));
        Settings::SetInt(key, std::max(c.before, c.score));
        PanelComplete* panel = ShowComplete(c.score, 1);
        const Text* score = panel->levelDetails->textScore.get();
        const Text* best = panel->levelDetails->textBestScore.get();
        const std::string bestLine = LocalizedFormat("BestScore", std::max(c.before, c.score));
        const std::string final = std::to_string(c.score);
        for (int frame = 0; frame < 60; ++frame) {
            SCOPED_TRACE(frame);
            if (score->text != final)
                EXPECT_EQ(best->text, c.newBest ? "" : bestLine) << "beside " << score->text;
            else
                EXPECT_EQ(best->text, bestLine);
            game->runner.Step();
        }
        EXPECT_EQ(score->text, final);
        panel->Replay();
        game->runner.RunFor(1);
        InitScript::lifes() = 5;
        Lm().SetGameStatus(GameState::Map);
        Run("frame 0.016\n");
    }
}

TEST(ScoreCountStepTest, FiveHundredUntilTheCountWouldBeLongThenRoundLargerSteps) {
    struct Case {
        int score, step;
    };
    for (const Case c : {Case{0, 500}, Case{1250, 500}, Case{45000, 500}, Case{45001, 1000},
                         Case{200000, 2500}, Case{INT_MAX, 23861000}}) {
        SCOPED_TRACE(c.score);
        EXPECT_EQ(ScoreCountStep(c.score), c.step);
        EXPECT_LE(static_cast<long long>(c.score) / ScoreCountStep(c.score), kScoreCountFrames);
    }
}

// Next: the next level's menu, or after the map's last level the congratulation screen.
TEST_F(LevelMenusTest, NextOpensTheNextLevelsMenuOrAfterTheLastTheCongratulations) {
    const int last = CountLevels();
    for (int won : {1, last}) {
        SCOPED_TRACE(won);
        Settings::SetInt(kOpenLevelKey, won);
        Settings::SetInt(LevelStarsKey(won), 1);
        Resources::OverrideText(LevelManager::LevelResource(won), EasyLevel());
        Run("level " + std::to_string(won) + "\n");
        ShowComplete(100, 1);
        Run("wait 1\nbutton Next\nwait 1\n");
        EXPECT_EQ(State(), GameState::Map);
        GameObject* congratulations = GameObject::Find("MenuCongratulations");
        if (won < last) {
            EXPECT_TRUE(Shown(Gm().menuPlay));
            EXPECT_EQ(Settings::GetInt(kOpenLevelKey), won + 1);
            EXPECT_EQ(Lm().currentLevel, won + 1) << "the menu shows the next level";
            EXPECT_EQ(congratulations, nullptr);
            Gm().menuPlay->SetActive(false);
        } else {
            EXPECT_FALSE(Shown(Gm().menuPlay));
            EXPECT_EQ(Settings::GetInt(kOpenLevelKey), last);
            ASSERT_TRUE(Shown(congratulations));
            EXPECT_EQ(congratulations->parent(), Gm().canvasGlobal);
            Run("button Ok\nwait 1\n");
            EXPECT_FALSE(Shown(congratulations));
        }
    }
}

TEST_F(LevelMenusTest, TheBackKeyOnTheCompleteMenuLeavesForTheMainMenu) {
    Run("level 1\n");
    ShowComplete(100, 1);
    game->runner.Step(2);
    game->runner.KeyPress(KeyCode::Escape);
    // The main menu comes after the fade to black.
    ASSERT_TRUE(game->runner.RunUntil([this] { return game->engine.activeSceneIndex() == 1; }, 5));
    EXPECT_EQ(game->engine.activeSceneName(), "main");
}

// The win is said the moment the goal is met, before the bonus of the moves left plays.
TEST_F(LevelMenusTest, TheGoalReachedBannerShowsWhenTheBonusStarts) {
    Run("level 1\nset 0,0 0\nset 1,0 0\nset 2,0 0\ndrag 0,0 1,0 2,0\n");
    ASSERT_TRUE(game->runner.RunUntil([] { return State() == GameState::PreWinAnimations; }, 10));
    game->runner.Step();
    EXPECT_TRUE(Shown(Gm().panelPreComplete));
    EXPECT_EQ(Lm().Limit, 9) << "no move was turned into a bonus yet";
    ASSERT_TRUE(game->runner.RunUntil([] { return State() == GameState::Win; }, 60));
    EXPECT_FALSE(Shown(Gm().panelPreComplete));
    EXPECT_TRUE(Shown(Gm().menuComplete));
}

}  // namespace
