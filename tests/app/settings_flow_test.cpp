// The settings gear and its column played through their buttons: where the gear is shown,
// the switches over a restart, the music of a level started with the music off and switched
// on in the middle of it, and the other-games band opening and closing with the column.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/state_dump.h"
#include "match/settings_keys.h"
#include "platform/core/random.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/io/wall_clock.h"
#include "shell/audio/settings_keys.h"
#include "shell/kit/animated_button_delay.h"
#include "shell/scenes/app_manager.h"
#include "shell/scenes/settings_panel.h"
#include "shell/shops/menu_more_games.h"
#include "tests/app/scripted_game.h"

using namespace mirlobo;
using mirlobo::testing::ScriptedGame;
using mirlobo::testing::ScriptedGameTest;

namespace {

// Each test gets a fresh store and a game already on the map, then works the buttons by script
// lines and reads the result from three places: the dump, the live panel objects and the recording
// audio device.
class SettingsFlowTest : public ScriptedGameTest {
  protected:
    // 11 is the random seed that the base SetUp passes to Random, so each test starts from the
    // same random state.
    SettingsFlowTest() : ScriptedGameTest(11) {}
    void SetUp() override {
        // The base call must come first because it installs a new empty store; values written
        // before it would land in the old one. StartGame comes last so that the game starts with
        // these keys already set.
        ScriptedGameTest::SetUp();
        // A returning player: no privacy notice, no automatic how-to-play pages.
        Settings::SetInt(kPrivacyPolicyAcceptedKey, 1);
        Settings::SetInt(kShowHowToPlayKey, 1);
        StartGame();
    }
    // Clears the collected output first, so the lookup sees this dump and not an earlier one. The
    // value comes back as raw JSON text: a string keeps its quotes (`"Map"`), while switches and
    // numbers read `false` or `0`.
    std::string Dumped(const std::string& key) {
        game->out.str("");
        Run("dump\n");
        return DumpValue(game->out.str(), key);
    }
    // Knows just the three buttons listed here. Another name gives false, so a misspelled one
    // would let an EXPECT_FALSE pass.
    static bool ButtonShown(const std::string& name) {
        shell::Settings* s = AppManager::i()->settings;
        for (AnimatedButtonDelay* b : {s->buttonSettings, s->buttonMusic, s->buttonSound})
            if (b->gameObject()->name == name) return b->gameObject()->activeInHierarchy();
        return false;
    }
    static shell::Settings& Panel() { return *AppManager::i()->settings; }
    static bool Band() { return Panel().moreGames->gameObject()->activeInHierarchy(); }
    // The device belongs to the current game's runner, so the reference must not be kept beyond
    // that game.
    const RecordingAudioDevice& Audio() { return game->runner.audio(); }
};

TEST_F(SettingsFlowTest, TheGearIsShownOnTheMainMenuAndTheMapAndNotDuringALevel) {
    ASSERT_EQ(Dumped("state"), "\"Map\"");
    EXPECT_TRUE(ButtonShown("Settings")) << "on the map";
    Run("level 1\n");
    EXPECT_FALSE(ButtonShown("Settings")) << "on the board";
    // Calls the game's own Run, since the fixture's Run would fail the test on a line that fails.
    // The failed line also ends the script, so this has to be the last step.
    EXPECT_FALSE(game->Run("button Settings\n")) << "the script finds no gear either";
}

TEST_F(SettingsFlowTest, TheGearComesBackOnTheMapAfterALevelAndOnTheMainMenu) {
    Run("level 1\nbutton Pause\nbutton Quit\nwait 1\nbutton Yes\nwait 1\n");
    ASSERT_EQ(Dumped("state"), "\"Map\"");
    EXPECT_TRUE(ButtonShown("Settings"));
    // Opens the column first; otherwise the closed panel checked after Escape would prove nothing.
    Run("button Settings\nwait 0.5\n");
    EXPECT_TRUE(Panel().panelShown());
    // The back key leaves the map for the main menu: the gear is there, the column closed.
    Run("key Escape\nwait-scene main\nwait 0.5\n");
    EXPECT_TRUE(ButtonShown("Settings"));
    EXPECT_FALSE(Panel().panelShown());
    EXPECT_FALSE(Band());
}

TEST_F(SettingsFlowTest, TheSwitchesSurviveARestart) {
    Run("button Settings\nwait 0.5\nbutton Music\nbutton Sound\nwait 0.2\n");
    EXPECT_EQ(Dumped("music"), "false");
    EXPECT_EQ(Dumped("sound"), "false");
    EXPECT_TRUE(Panel().buttonMusic->gray());
    EXPECT_TRUE(Panel().buttonSound->gray());
    EXPECT_EQ(Audio().musicVolume, 0);
    // The store stays the same over the restart, so the switches have to come back from what was
    // saved in it.
    Run("restart\nframe 0.016\nframe 0.016\n");
    EXPECT_EQ(Dumped("music"), "false");
    EXPECT_EQ(Dumped("sound"), "false");
    EXPECT_EQ(Dumped("musicTrack"), "0") << "the map's track, muted";
    EXPECT_EQ(Audio().musicVolume, 0);
    EXPECT_FALSE(Panel().panelShown()) << "a new launch starts with the column closed";
    Run("button Settings\nwait 0.5\n");
    EXPECT_TRUE(Panel().buttonMusic->gray());
    EXPECT_TRUE(Panel().buttonSound->gray());
    // The column is still open here, so the buttons are pressed without the gear. This covers the
    // other direction: switches turned back on survive too.
    Run("button Music\nbutton Sound\nwait 0.2\nrestart\nframe 0.016\n");
    EXPECT_EQ(Dumped("music"), "true");
    EXPECT_EQ(Dumped("sound"), "true");
    EXPECT_EQ(Audio().musicVolume, 1);
}

TEST_F(SettingsFlowTest, ALevelStartedWithTheMusicOffPlaysItsTrackSilentlyUntilTheMusicIsSwitchedOn) {
    Run("launch\nwait-scene main\nwait 0.5\n");
    EXPECT_EQ(Dumped("musicTrack"), "0");
    Run("button Settings\nwait 0.5\nbutton Music\nwait 0.2\n");
    EXPECT_EQ(Dumped("music"), "false");
    EXPECT_EQ(Dumped("musicTrack"), "0") << "the main menu's track runs on, muted";
    Run("button Play\nwait-scene game\nwait 0.5\nlevel 1\n");
    EXPECT_EQ(Dumped("musicTrack"), "1");
    EXPECT_EQ(Audio().music, "track1");
    EXPECT_TRUE(Audio().musicPlaying);
    EXPECT_EQ(Audio().musicVolume, 0) << "started silently";
    // Copied into an int before the button is pressed, as the device's own count moves on with the
    // game.
    const int starts = Audio().musicStarts;
    // The gear is hidden during a level, so Music is reached through Pause. No wait follows, so
    // the volume must already be 1 once the press has been played.
    Run("button Pause\nbutton Music\n");
    EXPECT_EQ(Audio().musicVolume, 1) << "audible at once";
    EXPECT_EQ(Audio().musicStarts, starts) << "the track goes on, it does not start again";
    EXPECT_EQ(Dumped("music"), "true");
}

TEST_F(SettingsFlowTest, TheOtherGamesBandOpensAndClosesWithTheColumn) {
    EXPECT_FALSE(Band());
    Run("button Settings\nwait 0.5\n");
    EXPECT_TRUE(Band());
    Run("button MoreGames\nwait 0.5\n");
    EXPECT_FALSE(Band()) << "the column's own button hides the band";
    // The first press brings the band back, so that closing the column has an open band to hide.
    Run("button MoreGames\nwait 0.5\nbutton Settings\nwait 0.5\n");
    EXPECT_FALSE(Panel().panelShown());
    EXPECT_FALSE(Band());
    Run("button Settings\nwait 0.5\n");
    EXPECT_TRUE(Band());
    // Choosing a level from the open column closes it, the band with it.
    Run("level 1\n");
    EXPECT_FALSE(Panel().panelShown());
    EXPECT_FALSE(Band());
}

TEST_F(SettingsFlowTest, TheLanguageAndHelpButtonsAreFoundByTheirNames) {
    Run("button Settings\nwait 0.5\nbutton Language\nwait 0.5\n");
    EXPECT_EQ(Panel().imageLanguage->sprite, "lang_es");
    Run("button Help\nwait 1\n");
    EXPECT_FALSE(Panel().panelShown());
    EXPECT_FALSE(Band());
    // The quotes are part of the search, so a longer screen name that merely contains Help does
    // not match.
    EXPECT_NE(Dumped("screens").find("\"Help\""), std::string::npos) << Dumped("screens");
}

TEST_F(SettingsFlowTest, TheDumpHasTheSwitchesAndThePlayingTrackOutsideTheGameToo) {
    Run("launch\nwait-scene main\nwait 0.5\n");
    EXPECT_EQ(Dumped("music"), "true");
    EXPECT_EQ(Dumped("sound"), "true");
    EXPECT_EQ(Dumped("musicTrack"), "0");
    Run("button Settings\nwait 0.5\nbutton Sound\nwait 0.2\n");
    EXPECT_EQ(Dumped("sound"), "false");
    // The default of -1 tells a saved 0 from a key that was never written.
    EXPECT_EQ(Settings::GetInt(kSoundKey, -1), 0);
}

}  // namespace
