// Touches on the buttons of the real screens, played through scripts: a press counts only where
// it is released, a tap right after a dialog's close counts, and the settings gear is covered
// by every dialog like the rest of the screen.
#include <gtest/gtest.h>

#include <string>

#include "app/state_dump.h"
#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/core/engine.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "progress/init_script.h"
#include "shell/audio/settings_keys.h"
#include "shell/kit/animated_button_delay.h"
#include "shell/scenes/app_manager.h"
#include "shell/scenes/settings_panel.h"
#include "shell/shops/menu_more_games.h"
#include "tests/app/scripted_game.h"

using namespace mirlobo;
using mirlobo::testing::EasyLevel;
using mirlobo::testing::ScriptedGameTest;

namespace {

const std::string kFixtures = MIRLOBO_FIXTURES "/levels/";

class DialogInputTest : public ScriptedGameTest {
  protected:
    DialogInputTest() : ScriptedGameTest(5) {}
    void SetUp() override {
        ScriptedGameTest::SetUp();
        Resources::OverrideText(LevelManager::LevelResource(1), EasyLevel());
        // A returning player: no automatic how-to-play pages.
        Settings::SetInt(kShowHowToPlayKey, 1);
    }
    std::string Dumped(const std::string& key) {
        game->out.str("");
        Run("dump\n");
        return DumpValue(game->out.str(), key);
    }
    // The middle of the shown button of that object name, in screen pixels, as a script's
    // touch command writes it.
    static std::string At(const std::string& name, Vec2 offset = {}) {
        const AnimatedButton* found = nullptr;
        for (const auto& root : Engine::Get().roots())
            root->ForEachComponentInChildren<AnimatedButton>([&](AnimatedButton* b) {
                if (!found && b->gameObject()->name == name && b->gameObject()->activeInHierarchy())
                    found = b;
            });
        EXPECT_NE(found, nullptr) << name;
        if (!found) return "0,0";
        const Rect r = found->GetComponent<RectTransform>()->screenRect();
        return std::to_string(static_cast<int>(r.x + r.width / 2 + offset.x)) + "," +
               std::to_string(static_cast<int>(r.y + r.height / 2 + offset.y));
    }
    // A press on one point, one frame on each of the others, the release on the last.
    static std::string Slide(const std::string& from, const std::string& to) {
        return "touch down " + from + "\nframe 0.016\ntouch move " + to + "\nframe 0.016\ntouch up " + to +
               "\nframe 0.016\n";
    }
    static shell::Settings& Gear() { return *AppManager::i()->settings; }
};

// Pressing Play and sliding 445 px away before letting go stays on the main menu; the same
// press released on Play loads the game.
TEST_F(DialogInputTest, PlayPressedAndReleasedFarAwayDoesNotLoadTheGame) {
    Settings::SetInt(kPrivacyPolicyAcceptedKey, 1);
    StartGame("launch\nwait-scene main\nwait 2\n");
    Run(Slide(At("ButtonPlay"), At("ButtonPlay", {0, 445})) + "wait 2\n");
    EXPECT_EQ(Engine::Get().activeSceneName(), "main");
    EXPECT_FALSE(AppManager::i()->sceneLoading());
    Run(Slide(At("ButtonPlay"), At("ButtonPlay", {20, 10})) + "wait-scene game\n");
    EXPECT_EQ(Engine::Get().activeSceneName(), "game");
}

// On the failed menu, "Main menu" pressed and released on "Try again" does neither; released on
// itself it leaves for the main menu.
TEST_F(DialogInputTest, AFailedMenuButtonReleasedOnAnotherDoesNothing) {
    StartGame();
    Run("level " + kFixtures + "failed_moves.txt\nsettle\nset 0,0 0\nset 1,0 0\nset 2,0 0\n" +
        "drag 0,0 1,0 2,0\nsettle\nexpect state GameOver\nwait 1\n");
    Run(Slide(At("Map"), At("Again")) + "wait 2\n");
    EXPECT_EQ(Dumped("state"), "\"GameOver\"");
    EXPECT_NE(Dumped("screens").find("MenuFailed"), std::string::npos);
    EXPECT_EQ(Engine::Get().activeSceneName(), "game");
    Run(Slide(At("Map"), At("Map", {-30, 10})) + "wait-scene main\n");
    EXPECT_EQ(Engine::Get().activeSceneName(), "main");
}

// A tap once a dialog's close has run its quarter second counts: Resume after "Quit", "No";
// a map marker after the pre-level menu's or the life shop's Close.
TEST_F(DialogInputTest, ATapAfterADialogsCloseCounts) {
    const struct {
        const char* name;
        std::string open;   // up to the dialog shown
        std::string close;  // the dialog's button that closes it
        std::string tap;    // what follows the close
        std::string expect;
    } cases[] = {
        {"Resume after Quit, No", "level 1\nbutton Pause\nbutton Quit\nwait 1\n", "button No\n",
         "button Resume\nwait 1\n", "expect state Playing\n"},
        {"marker after the pre-level menu", "marker 1\nwait 1\n", "button Close\n", "marker 1\nwait 1\n",
         "expect screens [\"MenuPlay\"]\n"},
        {"marker after the life shop", "button BuyLives\nwait 1\n", "button Close\n", "marker 1\nwait 1\n",
         "expect screens [\"MenuPlay\"]\n"},
    };
    for (const auto& c : cases) {
        for (const char* wait : {"0.3", "0.6"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + wait + " s later");
            game.reset();
            StartGame();
            InitScript::lifes() = 4;  // the life shop opens only short of lives
            Run(c.open);
            EXPECT_TRUE(game->Run(c.close + "wait " + wait + "\n" + c.tap + c.expect)) << game->err.str();
        }
    }
}

// While a dialog is shown the gear is under its shade: drawn below it and not pressed by a
// touch on it. The life shop and the pre-level menu on the map, the privacy notice on the main
// menu; on the bare map the gear opens its column.
TEST_F(DialogInputTest, TheSettingsGearIsCoveredByEveryDialog) {
    const struct {
        const char* name;
        std::string start;
        std::string open;
        const char* dialog;
    } cases[] = {
        {"life shop", "frame 0.016\nframe 0.016\n", "button BuyLives\nwait 1\n", "LifeShop"},
        {"pre-level menu", "frame 0.016\nframe 0.016\n", "marker 1\nwait 1\n", "MenuPlay"},
        {"privacy notice", "launch\nwait-scene main\n", "wait 2\n", "MenuPrivacyPolicy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.reset();
        StartGame(c.start);
        InitScript::lifes() = 4;
        Run(c.open);
        GameObject* dialog = GameObject::Find(c.dialog);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->activeInHierarchy());
        AnimatedButtonDelay* gear = Gear().buttonSettings;
        ASSERT_TRUE(gear->gameObject()->activeInHierarchy()) << "the gear is there, under the dialog";
        const Rect r = gear->GetComponent<RectTransform>()->screenRect();
        GameObject* hit = RaycastUI({r.x + r.width / 2, r.y + r.height / 2});
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit->transform().IsChildOf(&dialog->transform())) << "a touch there finds " << hit->name;
        Run("button Settings\nwait 1\n");
        EXPECT_FALSE(Gear().panelShown());
        EXPECT_FALSE(Gear().moreGames->gameObject()->activeInHierarchy());
        EXPECT_TRUE(dialog->activeInHierarchy());
    }
    // With no dialog the same press opens the column.
    game.reset();
    StartGame();
    Run("button Settings\nwait 1\n");
    EXPECT_TRUE(Gear().panelShown());
}

}  // namespace
