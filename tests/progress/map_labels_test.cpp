/*
 * Builds level markers, grid buttons, a details panel and goal icons by hand, lets them run and
 * reads back the texts and pictures they show. Object names are part of the input: a number label
 * and a goal icon take their level from the marker above them, as in "Level12". Saved progress
 * goes into Settings and level texts into Resources before the step or call that reads them. The
 * overrides and the LevelManager instance are global, so they are taken back when a test ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/core/log.h"
#include "platform/io/resources.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_text.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_builder.h"
#include "progress/levels_map.h"
#include "progress/map_fixture.h"

using namespace mirlobo;
using mirlobo::testing::MapFixture;

namespace {

class MapLabelsTest : public MapFixture {
  protected:
    // Overridden level texts are global, so without this "Levels/4" would still be replaced in the
    // tests that run later.
    void TearDown() override { Resources::ClearOverrides(); }
};

TEST_F(MapLabelsTest, TheNumberLabelReadsItsMarkersName) {
    const struct {
        const char* name;
        const char* shown;  // empty: the label keeps its text and an error names the object
    } cases[] = {{"Level12", "12"}, {"Level7", "7"}, {"Marker", ""}};
    for (const auto& c : cases) {
        GameObject* marker = GameObject::Create(c.name);
        // The label sits two levels below the marker, so the number has to come from further up
        // than its direct parent.
        GameObject* holder = GameObject::Create("Labels", marker);
        GameObject* label = GameObject::Create("Number", holder);
        auto* text = label->AddComponent<WorldText>("?");
        label->AddComponent<MapLevelNumber>();
        // The capture starts after the component is added, so the expected error has to be logged
        // during the step.
        LogCapture log;
        runner.Step();
        EXPECT_EQ(text->text, *c.shown ? c.shown : "?") << c.name;
        EXPECT_EQ(log.Contains("'Marker' names no level number", LogLevel::Error), !*c.shown) << c.name;
    }
}

TEST_F(MapLabelsTest, GridLevelButtonsOpenAfterAScoreAndShowTheirStars) {
    // A score on level 4 opens level 5. Level 5 itself has stars but no score, so level 6 stays
    // locked.
    Settings::SetInt(LevelScoreKey(4), 1500);
    Settings::SetInt(LevelStarsKey(5), 2);
    Canvas* canvas = MakeCanvas("Levels");
    auto make = [&](int number) {
        GameObject* button = GameObject::Create("Level" + std::to_string(number), canvas->gameObject());
        auto* level = button->AddComponent<Level>();
        level->number = number;
        level->lockimage = GameObject::Create("Lock", button);
        level->label = MakeText(button, "Label", AnchorPreset::Center, {0, 0}, {100, 100}, "", 40);
        // The stars start hidden, so a visible one was switched on by the button: two stored stars
        // show Star2 and leave Star3 off.
        for (int i = 1; i <= 3; ++i) GameObject::Create("Star" + std::to_string(i), button)->SetActive(false);
        return level;
    };
    Level* open = make(5);
    Level* locked = make(6);
    runner.Step();
    EXPECT_FALSE(open->lockimage->activeSelf());
    EXPECT_EQ(open->label->text, "5");
    EXPECT_TRUE(open->gameObject()->FindChild("Star2")->activeSelf());
    EXPECT_FALSE(open->gameObject()->FindChild("Star3")->activeSelf());
    EXPECT_TRUE(locked->lockimage->activeSelf());
    EXPECT_EQ(locked->label->text, "");
}

TEST_F(MapLabelsTest, LevelDetailsFillTheLabelsThereAre) {
    LevelManager lm;
    // The instance points at a local object, so it must be cleared before the test returns and
    // that object dies.
    LevelManager::i() = &lm;
    lm.currentLevel = 8;
    LevelManager::Statics().Score = 420;
    Settings::SetInt(kOpenLevelKey, 8);
    Settings::SetInt(LevelScoreKey(8), 3100);
    Canvas* canvas = MakeCanvas("Menu");
    GameObject* go = GameObject::Create("Details", canvas->gameObject());
    auto* details = go->AddComponent<LevelDetails>();
    details->textLevel = MakeText(go, "Level", AnchorPreset::Center, {0, 0}, {300, 60}, "", 40);
    details->textBestScore = MakeText(go, "Best", AnchorPreset::Center, {0, 0}, {300, 60}, "", 40);
    details->Show();  // no score nor goal label: skipped
    EXPECT_EQ(details->textLevel->text, "Level 8");
    EXPECT_EQ(details->textBestScore->text, "Best score: 3100");
    // The label shows the running score of 420, which is kept apart from the stored best of 3100.
    details->textScore = MakeText(go, "Score", AnchorPreset::Center, {0, 0}, {300, 60}, "", 40);
    details->Show();
    EXPECT_EQ(details->textScore->text, "420");
    LevelManager::i() = nullptr;
}

TEST_F(MapLabelsTest, TheGoalIconShowsThePictureOfItsLevelsGoal) {
    const struct {
        const char* level;
        const char* sprite;
    } cases[] = {
        {"MODE 3\nSIZE 7/8\nLIMIT 0/20\n", "blocks"},
        {"MODE 3\nSIZE 7/8\nLIMIT 1/60\n", "time"},
        {"MODE 1\nLIMIT 0/20\n", "collect"},
    };
    // The picture follows the MODE number as a position in targetSprite counted from 0, so MODE 1
    // gives "collect" and MODE 3 "blocks". LIMIT 1/60 wins over the mode and gives "time".
    for (const auto& c : cases) {
        Resources::OverrideText("Levels/4", std::string(c.level));
        GameObject* marker = GameObject::Create("Level4");
        GameObject* iconGo = GameObject::Create("Icon", marker);
        auto* sprite = iconGo->AddComponent<SpriteRenderer>("scene_picture");
        auto* icon = iconGo->AddComponent<MapTargetIcon>();
        icon->targetSprite = {"score", "collect", "items", "blocks", "time"};
        runner.Step(10);
        EXPECT_EQ(sprite->sprite, "scene_picture");  // nothing starts the routine by itself
        icon->StartCoroutine(icon->LoadTarget());
        // The number is known as soon as the routine starts; the picture comes after its wait,
        // which three steps do not reach and eight do.
        EXPECT_EQ(icon->num, 4);
        runner.Step(3);
        EXPECT_EQ(sprite->sprite, "scene_picture");  // after 0.1 s only
        runner.Step(5);
        EXPECT_EQ(sprite->sprite, c.sprite) << c.level;
    }
}

TEST_F(MapLabelsTest, TheGoalIconNamesABadLevelLine) {
    Resources::OverrideText("Levels/4", std::string("MODE x\nLIMIT 0/20\n"));
    GameObject* marker = GameObject::Create("Level4");
    GameObject* iconGo = GameObject::Create("Icon", marker);
    auto* icon = iconGo->AddComponent<MapTargetIcon>();
    LogCapture log;
    // The level text is read before the routine first waits, so the error is there without a step.
    // The goal then stays at SCORE.
    icon->StartCoroutine(icon->LoadTarget());
    EXPECT_TRUE(log.Contains("Levels/4 line 1: MODE 'x' is not a goal number", LogLevel::Error));
    EXPECT_EQ(icon->tar, Target::SCORE);
}

}  // namespace
