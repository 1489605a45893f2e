// Every screen and dialog of the game (the walk of screen_walk.h), in each language at 540 x 960 and
// drawn offscreen, so that every shown label is laid out with the game's own font and checked
// as tests/support/label_fit.h says: inside its box and clear of the rim of the picture it
// lies on, not into another label or picture there, a button's caption on one line, and drawn
// at a readable size. The labels are whatever each screen shows, not a list kept here.
//
// The smallest readable size is a font of 16 pixels at 540 x 960 (32 canvas units): the
// 11-point text that phone guidelines set as the least a player reads, on a phone 375
// points wide (11 x 540 / 375 = 15.8).
//
// MIRLOBO_TEXTFIT_LIST=1 prints every label seen with its size and place; MIRLOBO_TEXTFIT_SHOTS=DIR
// writes each screen as DIR/<language>-<screen>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/level_estimator.h"
#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/render/render_system.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_device.h"
#include "progress/init_script.h"
#include "shell/ads/house_ads.h"
#include "shell/editor/level_editor_screen.h"
#include "shell/kit/game_manager.h"
#include "shell/map/map_scene.h"
#include "tests/app/screen_walk.h"
#include "tests/app/scripted_game.h"
#include "tests/support/label_fit.h"

using namespace mirlobo;
using mirlobo::testing::ScriptedGame;
using mirlobo::testing::ScriptedGameTest;

namespace {

constexpr int kWidth = 540, kHeight = 960;

struct Language {
    const char* code;
    int index;
};

void PrintTo(const Language& l, std::ostream* os) {
    *os << l.code;
}

class TextFit : public ScriptedGameTest,
                public ::testing::WithParamInterface<Language>,
                public mirlobo::testing::ScreenWalker {
  protected:
    TextFit() : ScriptedGameTest(11) {}
    void SetUp() override {
        ScriptedGameTest::SetUp();
        target_ = std::make_unique<OffscreenTarget>(kWidth, kHeight);
        ASSERT_TRUE(target_->ok());
        RenderSystem::SetDevice(&target_->device());
        Settings::SetInt(kLanguageIndexKey, GetParam().index);
        game = std::make_unique<ScriptedGame>(true);  // developer keys: W wins the level
        Run("frame 0.016\nframe 0.016\n");
    }
    void TearDown() override {
        ScriptedGameTest::TearDown();
        RenderSystem::SetDevice(nullptr);
    }

    // Runs script lines, none after a line that failed.
    void Run(const std::string& lines) override {
        if (!HasFatalFailure()) ScriptedGameTest::Run(lines);
    }

    // Draws the frame as the window would and checks every label shown on it.
    void Look(const std::string& screen) override {
        if (HasFatalFailure()) return;
        const char* dir = std::getenv("MIRLOBO_TEXTFIT_SHOTS");
        if (dir) {
            // Pictures are rasterized in the background: a first frame asks for them all.
            RenderSystem::RenderFrame();
            target_->device().pictures().Finish();
        }
        RenderSystem::RenderFrame();
        if (dir) {
            std::string file = std::string(GetParam().code) + "-" + screen + ".png";
            std::replace_if(
                file.begin(), file.end(), [](char c) { return c == ' ' || c == ','; }, '_');
            SavePng(target_->surface(), std::filesystem::path(dir) / file);
        }
        const std::vector<mirlobo::testing::ShownLabel> shown = mirlobo::testing::ShownLabels({});
        EXPECT_FALSE(shown.empty()) << screen << ": nothing drawn";
        if (std::getenv("MIRLOBO_TEXTFIT_LIST"))
            for (const auto& l : shown)
                std::cout << GetParam().code << " | " << screen << " | " << l.path << " | \"" << l.text->text
                          << "\" | " << l.fontPx << " px | lines " << mirlobo::testing::Describe(l.lines)
                          << " box " << mirlobo::testing::Describe(l.box) << "\n";
        if (std::getenv("MIRLOBO_TEXTFIT_LIST"))
            for (const auto& l : mirlobo::testing::ShownWorldLabels())
                std::cout << GetParam().code << " | " << screen << " | " << l.path << " | \"" << l.text->text
                          << "\" | " << l.fontPx << " px | world lines "
                          << mirlobo::testing::Describe(l.lines) << "\n";
        for (const std::string& p : mirlobo::testing::LabelMisfits()) misfits_.push_back(screen + ": " + p);
        ++screens_;
    }

    void ExpectAllFit() {
        std::string all;
        for (const std::string& m : misfits_) all += "\n  " + m;
        EXPECT_TRUE(misfits_.empty()) << misfits_.size() << " misfits on " << screens_ << " screens in "
                                      << GetParam().code << ":" << all;
    }

    // Plays frames until done() (at most a minute of game time).
    void RunUntil(const std::function<bool()>& done) override {
        if (!HasFatalFailure()) {
            ASSERT_TRUE(game->runner.RunUntil(done, 60));
        }
    }
    std::unique_ptr<OffscreenTarget> target_;
    std::vector<std::string> misfits_;
    int screens_ = 0;
};

TEST_P(TextFit, EveryLabelOfEveryScreenFitsAndReads) {
    mirlobo::testing::WalkEveryScreen(*this);
    ExpectAllFit();
}

// The level editor and its estimate panel: each goal's inspector, the checker's longest
// messages, the status line's notices, and the estimate running, stopped, done and stale.
TEST_P(TextFit, TheLevelEditorsLabelsFitAndRead) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("mirlobo_textfit_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string plain = (dir / "plain.txt").string(), saved = (dir / "saved.txt").string();
    // A 7 x 7 level that plays; the estimate runs on it.
    std::ofstream(plain, std::ios::binary)
        << "MODE 0\nSIZE 7/7\nLIMIT 0/15\nCOLOR LIMIT 4\nSTARS 300/600/900\nGETSTARS 1\n"
           "10 10 10 10 10 10 10\n10 10 10 10 10 10 10\n10 10 10 10 10 10 10\n10 10 10 10 10 10 10\n"
           "10 10 10 10 10 10 10\n10 10 10 10 10 10 10\n10 10 10 10 10 10 10\n";
    // A text the editor cannot open.
    const std::string damaged = (dir / "damaged.txt").string();
    std::ofstream(damaged, std::ios::binary) << "MODE 0\nSIZE 7/7\nLIMIT 0/15\nCOLOR LIMIT 40\n";
    Run("edit open " + plain + " " + saved + "\nwait 0.5\n");
    Look("editor, score goal");
    Run("edit set goal COLLECT\nedit set entries 10:0,12:1,8:2,20:3\nedit set size 7x10\n");
    Look("editor, ingredients on a tall board");
    Run("edit set size 7x7\nedit set goal ITEMS\nedit set entries 10:0,12:1,8:2,20:3,5:4,7:5\n");
    Look("editor, six colours asked for with four in play");
    Run("edit set goal BLOCKS\nedit set time 60\n");
    Look("editor, blocks goal without tiles, a time limit");
    Run("edit set goal CAGES\nedit tool cage\nedit paint 1,1\nedit set cage-hp 3\n");
    Look("editor, cages");
    Run("edit set goal BOMBS\nedit set bombs 90,0\nedit set stars 900,600,300\n");
    Look("editor, bombs and stars out of order");
    Run("edit undo\nedit undo\nedit undo\nedit undo\nedit undo\nedit undo\nedit undo\nedit undo\n"
        "edit undo\nedit undo\nedit undo\nedit undo\n");
    Run("edit tool hole\nedit paint 0,0-6,6\n");
    Look("editor, no room for a chain");
    Run("edit undo\nedit tool erase\nedit tool fill\nedit paint 3,3\n");
    Look("editor, the eraser cannot fill");
    Run("edit tool paint\nedit tool double-block\nedit paint 2,2\nedit save\n");
    Look("editor, saved");
    Run("edit tool plain\nedit paint 2,2\nbutton EditorClose\nwait 0.2\n");
    Look("editor, unsaved changes");
    Run("button EditorPace\nwait 0.1\n");
    // A run slow enough to be seen under way, then the scene's own for a run to its end.
    const LevelEstimatorFactory own = LevelEditorScreen::current()->makeEstimator;
    LevelEditorScreen::current()->makeEstimator = [] { return MakeSlicedLevelEstimator(0.0005); };
    Run("button EditorEstimate\nwait 0.2\n");
    Look("estimate running");
    Run("button EditorEstimate\nwait 0.1\n");
    Look("estimate stopped");
    LevelEditorScreen::current()->makeEstimator = own;
    Run("edit estimate 10\nwait 0.1\n");
    Look("estimate done");
    Run("button EstimateApply\nwait 0.1\n");
    Look("estimate stale");
    Run("edit open " + damaged + "\nwait 0.2\n");
    Look("editor, a damaged text");
    fs::remove_all(dir);
    ExpectAllFit();
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFit,
                         ::testing::Values(Language{"en", 0}, Language{"es", 1}, Language{"fr", 2},
                                           Language{"de", 3}));

}  // namespace
