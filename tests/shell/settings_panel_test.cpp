// The settings panel on its own: the gear, the column and the other-games band that follows
// it, the switches, the language button with and without a language service, the help
// button and the column's unfolding.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/headless/headless.h"
#include "platform/io/settings_store.h"
#include "platform/ui/graphic.h"
#include "shell/audio/settings_keys.h"
#include "shell/audio/sound_base.h"
#include "shell/help/help.h"
#include "shell/kit/animated_button_delay.h"
#include "shell/kit/language_switch.h"
#include "shell/scenes/app_manager.h"
#include "shell/scenes/settings_panel.h"
#include "shell/shops/menu_more_games.h"

namespace mirlobo {
namespace {

// Takes the place of the language service and records each index it is given, so a test can check
// the exact order of calls and not just the final language.
class FakeLanguages : public LanguageSwitch {
  public:
    int current = 0;
    std::vector<int> set;
    int CurrentLanguage() const override { return current; }
    int Languages() const override { return 4; }
    void SetLanguage(int index) override {
        set.push_back(index);
        current = index;
    }
};

class SettingsPanelTest : public ::testing::Test {
  protected:
    void SetUp() override { Settings::Use(std::make_unique<MemoryBackend>()); }
    // The pointer is global and the tests aim it at objects on their own stack, so it must not
    // carry over into the next test.
    void TearDown() override { LanguageSwitch::current() = nullptr; }
    // The services as the app makes them, with the stored switches read then.
    void Make() {
        // The audio services read the stored switches as they are made, so a test has to write its
        // settings before calling Make. Set(true) at the end shows the gear and leaves the column
        // closed.
        CreateAudioServices();
        Help::RegisterPrefab();
        panel = CreateAppManager()->settings;
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->moreGames, nullptr);
        panel->Set(true);
    }
    // These three ask for activity in the hierarchy, so a hidden parent counts as hidden too.
    bool Column() const { return panel->panel->activeInHierarchy(); }
    bool Band() const { return panel->moreGames->gameObject()->activeInHierarchy(); }
    bool Gear() const { return panel->buttonSettings->gameObject()->activeInHierarchy(); }

    Engine engine;
    HeadlessRunner runner{engine};
    // Qualified because plain Settings is the settings store here. It is null until Make has run.
    shell::Settings* panel = nullptr;
};

TEST_F(SettingsPanelTest, TheGearOpensAndClosesTheColumnAndTheBandFollowsIt) {
    Make();
    int toggles = 0;
    // The counter is declared before the subscription, so it outlives the callback that refers to
    // it.
    Subscription counted(SettingsOnToggle(), [&] { ++toggles; });
    EXPECT_TRUE(Gear());
    EXPECT_FALSE(Column());
    EXPECT_FALSE(Band());
    for (bool open : {true, false, true}) {
        panel->Toggle();
        EXPECT_EQ(Column(), open);
        EXPECT_EQ(Band(), open);
    }
    EXPECT_EQ(toggles, 3);
    // Set closes the open column, the band with it.
    panel->Set(false);
    EXPECT_FALSE(Gear());
    EXPECT_FALSE(Column());
    EXPECT_FALSE(Band()) << "no other games left on a screen without the column";
    // Closing an open column through Set raises the toggle event as well, which takes the count
    // from 3 to 4.
    EXPECT_EQ(toggles, 4);
    panel->Set(true);
    EXPECT_TRUE(Gear());
    EXPECT_FALSE(Column());
    EXPECT_EQ(toggles, 4) << "a closed column is not toggled";
}

TEST_F(SettingsPanelTest, TheBandHiddenAloneDoesNotComeBackWhenTheColumnCloses) {
    Make();
    panel->Toggle();
    // MoreGames flips the band alone and leaves the column as it is.
    panel->MoreGames();
    EXPECT_TRUE(Column());
    EXPECT_FALSE(Band());
    panel->MoreGames();
    EXPECT_TRUE(Band());
    // The band is now hidden under an open column. Closing the column has to hide the band
    // outright, since merely flipping it would bring it back.
    panel->MoreGames();
    panel->Toggle();
    EXPECT_FALSE(Column());
    EXPECT_FALSE(Band());
    panel->Toggle();
    EXPECT_TRUE(Band()) << "opened again, the column brings the band";
}

TEST_F(SettingsPanelTest, SwitchesAreStoredAndGreyedWhenOff) {
    Make();
    panel->Toggle();
    // Nothing is stored yet, so both switches start as on.
    EXPECT_FALSE(panel->buttonMusic->gray());
    EXPECT_FALSE(panel->buttonSound->gray());
    panel->ToggleMusic();
    // The default of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(Settings::Store().GetInt(kMusicKey, -1), 0);
    EXPECT_FALSE(MusicBase::i()->music);
    EXPECT_TRUE(panel->buttonMusic->gray());
    EXPECT_FALSE(panel->buttonSound->gray());
    panel->ToggleSound();
    EXPECT_EQ(Settings::Store().GetInt(kSoundKey, -1), 0);
    EXPECT_FALSE(SoundBase::i()->sound);
    EXPECT_TRUE(panel->buttonSound->gray());
    panel->ToggleMusic();
    panel->ToggleSound();
    EXPECT_EQ(Settings::Store().GetInt(kMusicKey, -1), 1);
    EXPECT_EQ(Settings::Store().GetInt(kSoundKey, -1), 1);
    EXPECT_FALSE(panel->buttonMusic->gray());
    EXPECT_FALSE(panel->buttonSound->gray());
}

TEST_F(SettingsPanelTest, StoredSwitchesGreyTheButtonsWhenTheColumnOpens) {
    struct Case {
        int music, sound;  // stored; anything but 1 is off
        // The 7 shows that a non-zero value is not enough: only exactly 1 counts as on.
        bool musicGray, soundGray;
    } cases[] = {{1, 1, false, false}, {0, 1, true, false}, {1, 7, false, true}, {-1, 0, true, true}};
    for (const Case& c : cases) {
        Settings::SetInt(kMusicKey, c.music);
        Settings::SetInt(kSoundKey, c.sound);
        // From the second round on the services already exist and hold the last round's switches.
        // They are reset so that the new stored values count; in the first round there is nothing
        // to reset yet.
        if (SoundBase::i()) SoundBase::i()->ResetForLaunch();
        if (MusicBase::i()) MusicBase::i()->ResetForLaunch();
        Make();
        panel->Toggle();
        EXPECT_EQ(panel->buttonMusic->gray(), c.musicGray) << c.music;
        EXPECT_EQ(panel->buttonSound->gray(), c.soundGray) << c.sound;
        // Closes the column again, so that the next round's Toggle opens it.
        panel->Toggle();
    }
}

TEST_F(SettingsPanelTest, TheLanguageButtonCyclesTheLanguagesWithTheirPictures) {
    // The pictures after each press. The start is English, so the list begins with Spanish and
    // ends with the wrap back to English.
    const std::vector<std::string> pictures = {"lang_es", "lang_fr", "lang_de", "lang_en"};
    for (const bool withService : {false, true}) {
        FakeLanguages languages;
        // Without a service the panel has to go through the same four pictures by itself.
        LanguageSwitch::current() = withService ? &languages : nullptr;
        Make();
        panel->Toggle();
        EXPECT_EQ(panel->imageLanguage->sprite, "lang_en");
        // The count of heard sounds runs on over both rounds, so only the difference belongs to
        // this one.
        const int before = runner.audio().Heard("button");
        for (size_t k = 0; k < pictures.size(); ++k) {
            panel->ToggleLanguage();
            EXPECT_EQ(panel->imageLanguage->sprite, pictures[k]) << withService << " " << k;
        }
        EXPECT_EQ(runner.audio().Heard("button") - before, 4) << "each press sounds";
        if (withService) {
            // Each press makes one call with the next index, and after 3 of the 4 languages it
            // wraps to 0.
            EXPECT_EQ(languages.set, (std::vector<int>{1, 2, 3, 0}));
        }
        panel->Toggle();
        // Cleared before the fake goes out of scope at the end of the round, or the global pointer
        // would refer to a destroyed object.
        LanguageSwitch::current() = nullptr;
    }
}

TEST_F(SettingsPanelTest, TheLanguagePictureFollowsALanguageChosenElsewhere) {
    FakeLanguages languages;
    // Set directly, not through the panel, so the picture can only be right if opening the column
    // asks the service: index 2 is French.
    languages.current = 2;
    LanguageSwitch::current() = &languages;
    Make();
    panel->Toggle();
    EXPECT_EQ(panel->imageLanguage->sprite, "lang_fr");
}

TEST_F(SettingsPanelTest, HelpClosesTheColumnAndOpensTheHowToPlayPages) {
    Make();
    Settings::SetInt("ShowHowToPlay", 1);  // shown once already: a manual call opens them anyway
    panel->Toggle();
    panel->Help();
    runner.Step();
    EXPECT_FALSE(Column());
    EXPECT_FALSE(Band());
    Help* pages = nullptr;
    // The pages are looked up under the app manager's canvas, since Help hands back no pointer to
    // them.
    AppManager::i()->canvas->ForEachComponentInChildren<Help>([&](Help* h) { pages = h; });
    ASSERT_NE(pages, nullptr);
    EXPECT_TRUE(pages->gameObject()->activeInHierarchy());
    EXPECT_EQ(pages->i, 0) << "on the first page";
}

TEST_F(SettingsPanelTest, TheColumnUnfoldsUpwardsOverHalfASecondOfRealTime) {
    Make();
    Time::timeScale() = 0;  // a paused game does not stop it
    panel->Toggle();
    // A reference, so the later checks read the scale as it is at that moment.
    const Transform& t = panel->panel->transform();
    // Opening sets the height to zero at once, before a frame has run, so the column is never seen
    // at full size first.
    EXPECT_EQ(t.localScale.y, 0.f);
    EXPECT_EQ(t.localScale.x, 1.f);
    // Half of the half second. The wide bounds leave room for an eased curve, and the next 0.3
    // seconds bring the total to 0.55, past the end.
    runner.RunFor(0.25f);
    EXPECT_GT(t.localScale.y, 0.2f);
    EXPECT_LT(t.localScale.y, 0.8f);
    runner.RunFor(0.3f);
    EXPECT_FLOAT_EQ(t.localScale.y, 1.f);
    // Shown again, it unfolds again.
    panel->Toggle();
    panel->Toggle();
    EXPECT_EQ(t.localScale.y, 0.f);
    // The time scale is global, so it is put back for the tests that follow.
    Time::timeScale() = 1;
}

}  // namespace
}  // namespace mirlobo
