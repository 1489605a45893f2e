/*
 * Drives the in-level interface with a real level controller, without a window, and checks what
 * the player would see and hear. A test either writes the limit, score or remaining goals straight
 * into the controller or loads a level text, then steps the runner so that the interface's
 * components pick up the new state. Texts, colours, positions and active flags are read from the
 * Hud's objects, sounds from the runner's audio record. Goal displays need the level loaded first
 * and InitTargets after it. Score, time scale, settings and resource overrides are shared by the
 * whole program, so the fixture resets them around its tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/headless/headless.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/ui/ui_builder.h"
#include "progress/init_script.h"
#include "shell/audio/sound_base.h"
#include "shell/hud/counters.h"
#include "shell/hud/hud_builder.h"
#include "shell/hud/progress_bar.h"
#include "shell/hud/target_gui.h"
#include "shell/prefabs/board_prefabs.h"
#include "shell/scenes/game_scene.h"

#include "support/level_text.h"

using namespace mirlobo;

namespace {

std::string Level(const std::string& head, int cols, int rows, const std::string& token = "10") {
    return mirlobo::testing::LevelText(head, cols, rows, token);
}

// The in-level interface with a board controller that reads level texts but builds no board.
class HudTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Settings::Use(std::make_unique<MemoryBackend>());
        Resources::ClearOverrides();
        Time::timeScale() = 1;
        // The score is static and outlives the engine, so a value left by an earlier test would
        // show up here.
        LevelManager::Statics().Score = 0;
        RegisterBoardPrefabs();
        RegisterGamePrefabs();
        Canvas* canvas = MakeCanvas("Level");
        hud = BuildHud(canvas->gameObject());
        auto* root = GameObject::Create("LevelManager");
        root->AddComponent<InitScript>()->collectedIngredients = DefaultIngredientCatalogue();
        lm = root->AddComponent<LevelManager>();
        // Takes a copy of the controller's scene, changes one field and hands the whole back, so
        // the other fields keep their values.
        BoardScene setup = lm->scene();
        setup.GameField = GameObject::Create("GameField", root);
        lm->SetUpScene(setup);
        // From here the controller and the tests work on the same display objects: what
        // InitTargets switches on can be checked through hud.
        hud.ConnectTo(*lm);
        runner.Step();  // the controller starts on the map
    }
    void TearDown() override {
        Time::timeScale() = 1;
        Resources::ClearOverrides();
        Resources::ClearTemplates();
    }
    // Places the text under level 7 and opens that same number, so the two sevens must agree. A
    // failed load reports the controller's last level error, if it has one.
    void Load(const std::string& text) {
        Resources::OverrideText("Levels/7", text);
        Settings::SetInt(kOpenLevelKey, 7);
        ASSERT_TRUE(lm->LoadLevel()) << (lm->lastLevelError ? lm->lastLevelError->ToString() : "");
    }
    Text* TextOf(GameObject* go) { return go ? go->GetComponent<Text>() : nullptr; }
    // Tests that count sounds call this first; the step lets the new services run a frame before
    // the test acts.
    void WithSound() {
        CreateAudioServices();
        runner.Step();
    }

    Engine engine;
    // Declared after the engine because it is built from it; members are initialised in this order
    // and destroyed in reverse.
    HeadlessRunner runner{engine};
    Hud hud;
    LevelManager* lm = nullptr;
};

// Minutes and seconds are each padded to two digits: 75 is one minute and 15 seconds, "01:15", and
// 3599 is the last second before the hour, "59:59".
TEST(LimitTime, MinutesAndSeconds) {
    const struct {
        int limit;
        const char* text;
    } cases[] = {{75, "01:15"}, {9, "00:09"}, {0, "00:00"}, {60, "01:00"}, {600, "10:00"}, {3599, "59:59"}};
    for (const auto& c : cases) EXPECT_EQ(FormatLimitTime(c.limit), c.text) << c.limit;
}

TEST_F(HudTest, MoveLimitTurnsRedWithAWhiteOutlineAndWarnsOncePerDrop) {
    WithSound();
    lm->limitType = LIMIT::MOVES;
    lm->GameStatus = GameState::Playing;
    auto* counter = hud.limit->GetComponent<CounterLimit>();
    Text* text = TextOf(hud.limit);
    // Read from the counter's own fields, because the counter overwrites the colour of the text
    // itself.
    const Color normalText = counter->colorText, normalOutline = counter->colorOutline;
    // If the normal colour were the alarm red, the colour checks below could not tell the two
    // states apart.
    ASSERT_NE(normalText, kAlarmRed);

    lm->Limit = 6;
    runner.Step();
    EXPECT_EQ(text->text, "6");
    EXPECT_EQ(text->color, normalText);
    EXPECT_EQ(counter->outline->effectColor, normalOutline);
    lm->Limit = 5;
    // Ten frames at the same limit must still give a single alert: the sound belongs to the drop
    // to five, not to each frame spent there.
    runner.Step(10);
    EXPECT_EQ(text->text, "5");
    EXPECT_EQ(text->color, kAlarmRed);
    EXPECT_EQ(counter->outline->effectColor, kAlarmWhite);
    EXPECT_EQ(runner.audio().Heard("alert"), 1);
    lm->Limit = 4;
    runner.Step();
    EXPECT_EQ(runner.audio().Heard("alert"), 1);
    // A continue gives moves back; the next drop warns again.
    lm->Limit = 6;
    runner.Step();
    EXPECT_EQ(text->color, normalText);
    EXPECT_EQ(counter->outline->effectColor, normalOutline);
    lm->Limit = 5;
    runner.Step();
    EXPECT_EQ(runner.audio().Heard("alert"), 2);
}

TEST_F(HudTest, TimeLimitAlarmSoundsAtMostOncePerFifteenSecondsAndRestsWhilePaused) {
    WithSound();
    lm->limitType = LIMIT::TIME;
    lm->GameStatus = GameState::Playing;
    Text* text = TextOf(hud.limit);
    lm->Limit = 16;
    runner.Step();
    EXPECT_EQ(text->text, "00:16");
    EXPECT_NE(text->color, kAlarmRed);
    lm->Limit = 15;
    // The checkpoints are in game time: the first alarm has sounded by about 15.05 s, no other by
    // about 29.05 s, and the second by about 30.25 s.
    runner.RunUntil([] { return Time::time() > 15.05f; }, 30);
    EXPECT_EQ(text->color, kAlarmRed);
    EXPECT_EQ(runner.audio().Heard("timeOut"), 1);
    runner.RunFor(14);
    EXPECT_EQ(runner.audio().Heard("timeOut"), 1);
    runner.RunFor(1.2f);
    EXPECT_EQ(runner.audio().Heard("timeOut"), 2);
    // Pausing alone takes the red away; the test writes no new limit.
    lm->GameStatus = GameState::Pause;
    runner.Step();
    EXPECT_NE(text->color, kAlarmRed);
}

TEST_F(HudTest, NamedLimitCounterTurnsRedBelowSixMovesAndAtThirtySeconds) {
    // Moves turn red at five or fewer even while paused, but time only while playing: 10 seconds
    // in a pause stays normal. The time threshold is 30 here, whereas the limit counter of the
    // previous test is still normal at 16.
    const struct {
        LIMIT type;
        int limit;
        GameState state;
        bool red;
    } cases[] = {
        {LIMIT::MOVES, 6, GameState::Playing, false}, {LIMIT::MOVES, 5, GameState::Playing, true},
        {LIMIT::MOVES, 1, GameState::Pause, true},    {LIMIT::TIME, 31, GameState::Playing, false},
        {LIMIT::TIME, 30, GameState::Playing, true},  {LIMIT::TIME, 10, GameState::Pause, false},
    };
    GameObject* panel = hud.panelTop;
    Text* t = MakeText(panel, "Limit", AnchorPreset::TopRight, {0, 0}, {200, 80}, "", 40);
    t->gameObject()->AddComponent<Counter_>();
    auto* rt = t->GetComponent<RectTransform>();
    // All rows use the same label in turn, so a normal row after a red one, such as 31 seconds
    // after 1 move, also checks that the red is taken back.
    for (const auto& c : cases) {
        lm->limitType = c.type;
        lm->Limit = c.limit;
        lm->GameStatus = c.state;
        runner.Step();
        EXPECT_EQ(t->color == kAlarmRed, c.red) << c.limit;
        if (!c.red) {
            EXPECT_EQ(t->color, kLimitNormal) << c.limit;
        }
        // The label was made at 0,0, so these positions come from the counter. The longer minutes
        // and seconds text sits 15 units further right than the moves and is scaled to 0.35.
        if (c.type == LIMIT::MOVES) {
            EXPECT_EQ(t->text, std::to_string(c.limit));
            EXPECT_EQ(rt->anchoredPosition(), Vec2(-460, -42));
        } else {
            EXPECT_EQ(t->text, FormatLimitTime(c.limit));
            EXPECT_EQ(rt->anchoredPosition(), Vec2(-445, -42));
            EXPECT_FLOAT_EQ(t->transform().localScale.x, 0.35f);
        }
    }
}

TEST_F(HudTest, BlocksGoalCountsClearedBlocksAndShowsTheCheckWhenNoneIsLeft) {
    // 12 block cells.
    std::string grid;
    // Three cells of 20 in each of four rows make the 12; the 10 at the end of a row is not
    // counted. Written by hand because Level fills a grid with one token.
    for (int r = 0; r < 4; ++r) grid += "20 20 20 10\n";
    Load("MODE 3\nSIZE 4/4\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\n" + grid);
    ASSERT_EQ(lm->TargetBlocks(), 12);
    lm->InitTargets();
    ASSERT_TRUE(hud.blocksObject->activeSelf());
    EXPECT_FALSE(hud.ingrObject->activeSelf());
    EXPECT_FALSE(hud.scoreTargetObject->activeSelf());
    auto* gui = hud.blocksObject->GetComponent<TargetGUI>();
    // The number set is what is left, while the display shows what is done: 12 - 4 gives "8/12".
    lm->SetTargetBlocks(4);
    runner.Step();
    EXPECT_EQ(TextOf(gui->text)->text, "8/12");
    EXPECT_TRUE(gui->text->activeSelf());
    EXPECT_FALSE(gui->check->activeSelf());
    lm->SetTargetBlocks(0);
    runner.Step();
    EXPECT_FALSE(gui->text->activeSelf());
    EXPECT_TRUE(gui->check->activeSelf());
}

TEST_F(HudTest, EachGoalShowsItsOwnDisplay) {
    const struct {
        std::string head;
        // A pointer to a member names the expected display, so the same value serves to find it
        // and to compare it with all five.
        GameObject* Hud::*shown;
        const char* text;
    } cases[] = {
        {"MODE 0\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/250/300\nGETSTARS 2\n", &Hud::scoreTargetObject,
         "250"},
        {"MODE 4\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\n", &Hud::cageTargetObject, "0/6"},
        {"MODE 5\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\nBOMBS 3/8\n", &Hud::bombTargetObject, "0/3"},
    };
    // One controller loads the three levels in turn, so each pass also checks that the previous
    // goal's display is switched off. The expected counts come from the level texts: the second of
    // the star thresholds for GETSTARS 2, six cells of 13 in a 3 by 2 grid, and the first number
    // of BOMBS.
    for (const auto& c : cases) {
        Load(Level(c.head, 3, 2, c.shown == &Hud::cageTargetObject ? "13" : "10"));
        lm->InitTargets();
        runner.Step();
        for (GameObject* Hud::*d : {&Hud::blocksObject, &Hud::ingrObject, &Hud::scoreTargetObject,
                                    &Hud::cageTargetObject, &Hud::bombTargetObject})
            EXPECT_EQ((hud.*d)->activeSelf(), d == c.shown) << c.head;
        EXPECT_EQ(TextOf((hud.*c.shown)->GetComponent<TargetGUI>()->text)->text, c.text) << c.head;
    }
}

TEST_F(HudTest, ItemsGoalBuildsOneEntryPerColourAndChecksEachWhenCollected) {
    Load(Level(
        "MODE 2\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\nCOLLECT COUNT 20/12\nCOLLECT ITEMS 0/2\n", 4,
        4));
    lm->InitTargets();
    ASSERT_TRUE(hud.ingrObject->activeSelf());
    // Each entry takes 100 units and the row is centred: two entries make 200, with their middles
    // at -50 and 50.
    EXPECT_FLOAT_EQ(hud.ingrObject->GetComponent<RectTransform>()->size().x, 200);
    ASSERT_EQ(lm->listIngredientsGUIObjects.size(), 2u);
    GameObject* e0 = hud.ingrObject->FindChild("Ingr0");
    GameObject* e1 = hud.ingrObject->FindChild("Ingr1");
    ASSERT_TRUE(e0 && e1);
    EXPECT_FLOAT_EQ(e0->GetComponent<RectTransform>()->anchoredPosition().x, -50);
    EXPECT_FLOAT_EQ(e1->GetComponent<RectTransform>()->anchoredPosition().x, 50);
    // The sprite follows the number in COLLECT ITEMS, not the entry's place: the second entry
    // collects item 2.
    EXPECT_EQ(e0->GetComponent<Ingr>()->image->sprite, "item_0");
    EXPECT_EQ(e1->GetComponent<Ingr>()->image->sprite, "item_2");
    // The count is what remains to collect, so 5 left of 12 reads "7/12".
    lm->ingrTarget[1].count = 5;
    runner.Step();
    EXPECT_EQ(e0->GetComponent<Ingr>()->countIngr->text, "0/20");
    EXPECT_EQ(e1->GetComponent<Ingr>()->countIngr->text, "7/12");
    lm->ingrTarget[1].count = 0;
    runner.Step();
    EXPECT_TRUE(e1->GetComponent<TargetGUI>()->check->activeSelf());
    EXPECT_FALSE(e0->GetComponent<TargetGUI>()->check->activeSelf());
    // Building the display again replaces the entries; a collected entry gets none.
    lm->InitTargets();
    // e0 and e1 point at the replaced entries, so from here the new one is reached through the
    // list and the panel's children.
    runner.Step();
    ASSERT_EQ(lm->listIngredientsGUIObjects.size(), 1u);
    ASSERT_EQ(hud.ingrObject->children().size(), 1u);
    EXPECT_EQ(hud.ingrObject->children()[0]->name, "Ingr0");
    EXPECT_FLOAT_EQ(hud.ingrObject->GetComponent<RectTransform>()->size().x, 100);
}

TEST_F(HudTest, DialogEntriesAreWiderApartAndShowTheMenuCount) {
    Load(Level("MODE 1\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\nCOLLECT COUNT 3/0/4\n", 4, 4));
    RectTransform* panel = MakeRect(hud.panelTop, "DialogTargets", AnchorPreset::Center, {0, 0}, {10, 140});
    // The last argument asks for the dialog's form: the panel, made 10 wide, is resized, and the
    // icons stand 200 apart instead of 100.
    lm->CreateCollectableTarget(panel->gameObject(), lm->target, true);
    // Entry 1 asks for nothing and gets no icon.
    EXPECT_FLOAT_EQ(panel->size().x, 300);
    GameObject* e0 = panel->gameObject()->FindChild("Ingr0");
    // Entries keep the index of their goal, so the one after the skipped zero is Ingr2 and takes
    // its sprite from ingrTarget[2].
    GameObject* e2 = panel->gameObject()->FindChild("Ingr2");
    ASSERT_TRUE(e0 && e2);
    EXPECT_EQ(panel->gameObject()->FindChild("Ingr1"), nullptr);
    EXPECT_FLOAT_EQ(e0->GetComponent<RectTransform>()->anchoredPosition().x, -100);
    EXPECT_FLOAT_EQ(e2->GetComponent<RectTransform>()->anchoredPosition().x, 100);
    auto* gui = e2->GetComponent<TargetGUI>();
    EXPECT_EQ(gui->image->sprite, lm->ingrTarget[2].sprite);
    EXPECT_FALSE(gui->text->activeSelf());
    EXPECT_TRUE(gui->textForMenu->activeSelf());
    runner.Step();
    EXPECT_EQ(TextOf(gui->textForMenu)->text, "4");
}

TEST_F(HudTest, StarMarkersSitAtTheThresholdsAndTheBarFollowsTheScore) {
    WithSound();
    Load(Level("MODE 0\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 1000/2000/3000\n", 3, 3));
    lm->showPopupScores = false;
    // Called after Load, since the markers are placed by the level's star thresholds.
    hud.progressBar->PrepareStars();
    const auto& markers = hud.progressBar->stars;
    // A marker sits at its share of the top threshold, measured from the bar's middle: 1000 of
    // 3000 gives a third minus a half, or -1/6 of the length, and 2000 gives +1/6. The third lands
    // on the right end.
    EXPECT_NEAR(markers[0]->transform().localPosition.x, -112.67f, 0.01f);
    EXPECT_NEAR(markers[1]->transform().localPosition.x, 112.67f, 0.01f);
    EXPECT_FLOAT_EQ(markers[2]->transform().localPosition.x, ProgressBar::kLength / 2);
    for (GameObject* lit : {hud.star1Anim, hud.star2Anim, hud.star3Anim}) EXPECT_FALSE(lit->activeSelf());

    lm->PopupScore(1500, {0, 0, 0}, 0);
    // 1500 of the top threshold 3000 fills half the bar; it is past the first star at 1000 but
    // short of the second at 2000.
    EXPECT_FLOAT_EQ(hud.scoreBar->value(), 0.5f);
    EXPECT_FALSE(hud.progressBar->IsFull());
    EXPECT_EQ(lm->goalTracker().stars(), 1);
    EXPECT_TRUE(hud.star1Anim->activeSelf());
    EXPECT_FALSE(hud.star2Anim->activeSelf());
    EXPECT_EQ(runner.audio().Heard("getStarIngr"), 1);
    lm->PopupScore(3000, {0, 0, 0}, 0);
    EXPECT_FLOAT_EQ(hud.scoreBar->value(), 1);
    EXPECT_TRUE(hud.progressBar->IsFull());
    // Heard gives the running total: one sound from the first star and two more for the second and
    // third, reached together.
    EXPECT_EQ(runner.audio().Heard("getStarIngr"), 3);
    hud.progressBar->ResetBar();
    EXPECT_FLOAT_EQ(hud.scoreBar->value(), 0);
}

TEST_F(HudTest, ScoreJumpingPastEveryStarShowsAllThreeMarksWithOneSoundEach) {
    WithSound();
    Load(Level("MODE 0\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\n", 3, 3));
    lm->showPopupScores = false;
    lm->PopupScore(50, {0, 0, 0}, 0);
    EXPECT_EQ(lm->goalTracker().stars(), 0);
    // One call goes from below the first threshold, 100, to beyond the last, 300, so no star may
    // be skipped on the way.
    lm->PopupScore(500, {0, 0, 0}, 0);
    EXPECT_EQ(lm->goalTracker().stars(), 3);
    for (GameObject* lit : {hud.star1Anim, hud.star2Anim, hud.star3Anim}) EXPECT_TRUE(lit->activeSelf());
    EXPECT_EQ(runner.audio().Heard("getStarIngr"), 3);
}

TEST_F(HudTest, ScoreLimitLabelAndPictureFollowTheLevel) {
    // LIMIT 1/75 sets a time limit of 75 seconds, where the other levels here use 0 for moves;
    // hence "01:15" and the clock picture.
    Load(Level("MODE 0\nLIMIT 1/75\nCOLOR LIMIT 4\nSTARS 100/200/300\n", 3, 3));
    LevelManager::Statics().Score = 1234;
    auto* label = MakeText(hud.panelTop, "Label", AnchorPreset::Center, {0, 0}, {100, 40}, "", 30);
    // Switched off while MovesLabel is added, so the label is shown only once it is complete.
    label->gameObject()->SetActive(false);
    label->gameObject()->AddComponent<MovesLabel>();
    label->gameObject()->SetActive(true);
    // Shown after the level was read, as when a level starts.
    hud.panelTop->SetActive(false);
    hud.panelTop->SetActive(true);
    runner.Step(2);
    EXPECT_EQ(label->text, "TIME");
    EXPECT_EQ(TextOf(hud.limit)->text, "01:15");
    EXPECT_EQ(TextOf(hud.panelTop->FindChild("LimitTitle"))->text, "Time");
    EXPECT_EQ(TextOf(hud.panelTop->FindChild("Score"))->text, "1234");
    EXPECT_EQ(TextOf(hud.panelTop->FindChild("ScoreTitle"))->text, "Score");
    EXPECT_EQ(hud.panelTop->FindChild("MovesTime")->GetComponent<Image>()->sprite, "icon_time");
    EXPECT_EQ(TextOf(hud.panelTop->FindChild("Level"))->text, "LEVEL 7");
    // SetUp clears the score for this fixture only; other tests in the same program would
    // otherwise start from 1234.
    LevelManager::Statics().Score = 0;
}

}  // namespace
