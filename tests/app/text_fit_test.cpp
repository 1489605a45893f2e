// Every screen and dialog of the game, walked through in each language at 540 x 960 and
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
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/render/render_system.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_device.h"
#include "progress/init_script.h"
#include "shell/ads/house_ads.h"
#include "shell/kit/game_manager.h"
#include "shell/map/map_scene.h"
#include "tests/app/scripted_game.h"
#include "tests/support/label_fit.h"

using namespace mirlobo;
using mirlobo::testing::ScriptedGame;
using mirlobo::testing::ScriptedGameTest;

namespace {

constexpr int kWidth = 540, kHeight = 960;
const std::string kFixtures = MIRLOBO_FIXTURES "/levels/";
// A chain of three along the top row: the one move of a one-move level.
const char kChain[] = "set 0,0 0\nset 1,0 0\nset 2,0 0\ndrag 0,0 1,0 2,0\nsettle\n";
// A dialog button acts 0.6 s after its press, a dialog closes 0.25 s after that.
const char kAfterButton[] = "wait 1\n";

struct Language {
    const char* code;
    int index;
};

void PrintTo(const Language& l, std::ostream* os) {
    *os << l.code;
}

class TextFit : public ScriptedGameTest, public ::testing::WithParamInterface<Language> {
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
    void Run(const std::string& lines) {
        if (!HasFatalFailure()) ScriptedGameTest::Run(lines);
    }

    // Draws the frame as the window would and checks every label shown on it.
    void Look(const std::string& screen) {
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
    void RunUntil(const std::function<bool()>& done) {
        if (!HasFatalFailure()) {
            ASSERT_TRUE(game->runner.RunUntil(done, 60));
        }
    }
    static GameManager& Gm() { return *GameManager::i(); }
    static bool Shown(const GameObject* go) { return go && go->activeInHierarchy(); }

    std::unique_ptr<OffscreenTarget> target_;
    std::vector<std::string> misfits_;
    int screens_ = 0;
};

TEST_P(TextFit, EveryLabelOfEveryScreenFitsAndReads) {
    // A player's first start: the privacy notice over the main menu, then the menu itself, its
    // settings column with the other games, and the how-to-play pages.
    Run("launch\nwait-scene main\nwait 4\n");
    Look("privacy notice");
    Run("button Accept\nwait 2\n");
    Look("main menu");
    Run("button Settings\nwait 1\n");
    Look("settings column");
    Run("button MoreGames\nwait 1\n");
    Look("more games");
    Run("button MoreGames\nwait 1\nbutton Help\nwait 1\n");
    for (int page = 1; page <= 4; ++page) {
        Look("help page " + std::to_string(page));
        Run("button Next\nwait 0.6\n");
    }
    // The rate prompt on the third visit of the main menu.
    Settings::SetInt(kRateSuggestCounterKey, 2);
    Run("launch\nwait-scene main\nwait 2\n");
    Look("rate prompt");
    Run("button Close\nwait 1\n");

    // The map (the first one entered from the main menu opens the how-to-play pages), its
    // settings column and the dialogs its top bar opens.
    Run("button ButtonPlay\nwait-scene game\nwait 2\n");
    Look("map, how to play");
    Run("button Close\nwait 1\n");
    Look("map");
    Run("button Settings\nwait 1\n");
    Look("map, settings column");
    Run("button Settings\nwait 1\n");
    InitScript::lifes() = 2;
    Run("button BuyLives\nwait 1\n");
    Look("life shop");
    Run("button Video\nwait 2\n");
    Look("video advert");
    Run("wait 20\n");
    Look("life shop after the video");
    Run("ads rewarded never\nbutton Video\nwait 1\n");
    Look("life shop without a video");
    Run("ads rewarded ready\n");
    Run("button Close\nwait 1\n");
    Run("button BuyGems\nwait 1\n");
    Look("gem shop");
    Run("button Pack1\nwait 1\n");
    Look("store dialog");
    Run("button StoreCancel\nwait 1\n");
    // The notices of no life left and of too few gems, as the game shows them.
    for (GameObject* notice : {Gm().noLives, Gm().notEnoughGems}) {
        ASSERT_NE(notice, nullptr);
        Gm().ShowMenu(notice);
        Run("wait 1\n");
        Look(notice->name + " notice");
        notice->SetActive(false);
        Run("wait 0.5\n");
    }
    InitScript::lifes() = 0;
    Run("marker 1\nwait 1\nbutton Play\nwait 1\n");
    Look("life shop without a life");
    Run("button Close\nwait 1\n");
    InitScript::lifes() = 5;

    // The pre-level menu, the banner before play, and the first level with its tutorial.
    Run("marker 1\nwait 1\n");
    Look("pre-level menu");
    Run("button Play\n");
    RunUntil([] { return Shown(Gm().panelPrePlay); });
    Run("wait 0.5\n");
    Look("pre-play banner");
    Run("wait 3\n");
    Look("level 1, tutorial");

    // A moves level, a time level, levels of two, three and four goals, then the boost shop
    // and its information, the pause menu and its confirmations.
    for (const char* level : {"level 2", "level 35", "level 24", "level 56", "level 3"}) {
        Run(std::string(level) + "\nsettle\n");
        Look(std::string("HUD of ") + level);
    }
    // The praise words of long chains, the notice of a board without a move and the banner
    // that offers a continue, one at a time.
    LevelManager& lm = *LevelManager::i();
    for (GameObject* word : {lm.scene().textGratzWord, lm.scene().textGratzWord1, lm.scene().textGratzWord2,
                             lm.scene().textNoMoreMatches}) {
        ASSERT_NE(word, nullptr);
        word->SetActive(true);
        Run("wait 0.3\n");
        Look("HUD with " + word->name);
        word->SetActive(false);
    }
    Gm().ShowPreFailedBanner();
    Run("wait 1\n");
    Look("continue banner");
    if (GameObject* banner = Gm().canvasGlobal->FindChild("PreFailed")) banner->SetActive(false);
    InitScript::Gems() = 0;
    Run("button Bomb\nwait 1\n");
    Look("boost shop");
    Run("button Info\nwait 1\n");
    Look("boost information");
    Run("button Ok\nwait 1\nbutton Close\nwait 1\n");
    Run("key Escape\nwait 1\n");
    Look("pause");
    Run("button Restart\nwait 1\n");
    Look("confirm restart");
    Run("button No\nwait 1\nbutton Quit\nwait 1\n");
    Look("confirm quit");
    Run("button No\nwait 1\nbutton Resume\nwait 1\n");

    // A won level: the goal reached, the complete menu; after the last level, the
    // congratulations; between levels, the interstitial advert.
    Run("key F6\nwait 0.5\n");
    Look("goal reached");
    RunUntil([] { return Shown(Gm().menuComplete); });
    Run("wait 3\n");
    Look("level complete");
    // Every second Next shows an interstitial advert before the next level's menu.
    for (int won = 0; won < 2 && !HouseAds::i()->card(); ++won) {
        if (won) {
            Run("button Play\nwait 3\nsettle\nkey F6\n");
            RunUntil([] { return Shown(Gm().menuComplete); });
            Run("wait 3\n");
        }
        Run("button Next\nwait 1\n");
    }
    ASSERT_NE(HouseAds::i()->card(), nullptr);
    Look("interstitial advert");
    Run("wait 3\nbutton AdClose\nwait 1\n");
    Look("next level's menu");
    Run("button Close\nwait 1\n");
    // After the map's last level, the congratulations, then the map where it ends.
    const int last = CountLevels();
    for (int n = 1; n < last; ++n) Settings::SetInt(LevelStarsKey(n), 1);
    Settings::SetInt(kOpenLevelKey, last);
    Run("level " + std::to_string(last) + "\nsettle\nkey F6\n");
    RunUntil([] { return Shown(Gm().menuComplete); });
    Run("wait 3\nbutton Next\nwait 2\n");
    Look("congratulations");
    Run("button Ok\nwait 3\n");
    Look("map at its last level");

    // Lost levels: the failed menu with the video offer (big frame), on a move level and on a
    // time level, and without it after a continue (small frame).
    Run("level " + kFixtures + "failed_time.txt\nsettle\nwait 5\nwait 2\n");
    Look("failed, time level");
    Run("button Close\nwait 1\n");
    InitScript::Gems() = 200;
    Run("level " + kFixtures + "failed_moves.txt\nsettle\n" + kChain + "wait 2\n");
    Look("failed, big frame");
    // The continue gives five more moves; the developer key F7 leaves one of them.
    Run(std::string("button BuyContinue\n") + kAfterButton + "settle\nkey F7\nwait 0.5\n" + kChain +
        "wait 2\n");
    Look("failed, small frame");
    Run("button Close\nwait 1\n");

    // A level text that cannot be read.
    InitScript::lifes() = 5;
    Resources::OverrideText(LevelManager::LevelResource(1), "MODE 0\nSIZE 7/8\nLIMIT 0/20\n11 1x 11\n");
    Run("marker 1\nwait 1\nbutton Play\nwait 1\n");
    Look("level error");
    ExpectAllFit();
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFit,
                         ::testing::Values(Language{"en", 0}, Language{"es", 1}, Language{"fr", 2},
                                           Language{"de", 3}));

}  // namespace
