// The game by keys alone: the map's markers by the arrows and the page keys with the camera
// after them, Confirm on a marker as a tap on it, the wheel over the map, the boost bar's
// number keys as presses on its buttons, and a way from the main menu through a level's
// menus. Everything goes through the script's keys, as a player's would.
#include <gtest/gtest.h>

#include <string>

#include "app/state_dump.h"
#include "match/settings_keys.h"
#include "platform/io/settings_store.h"
#include "progress/levels_map.h"
#include "progress/map_camera.h"
#include "tests/app/scripted_game.h"

using namespace mirlobo;
using mirlobo::testing::ScriptedGameTest;

namespace {

class KeysFocus : public ScriptedGameTest {
  protected:
    KeysFocus() : ScriptedGameTest(5) {}
    static std::string Dumped(const std::string& key) { return DumpValue(DumpState(), key); }
    static float CameraY() {
        const std::string c = Dumped("camera");
        return std::stof(c.substr(c.find(',') + 1));
    }
    static float MarkerY(int level) {
        LevelsMap* map = LevelsMap::instance();
        const Vec2 at = map->GetLevel(level)->transform().position().xy();
        return map->MapCamera->ApplyBounds(at).y;
    }
};

TEST_F(KeysFocus, TheArrowsAndPageKeysWalkTheMarkersAndTheCameraFollows) {
    for (int n = 1; n <= 29; ++n) Settings::SetInt(LevelStarsKey(n), 1);  // levels 1 to 30 open
    StartGame("wait 1\n");
    EXPECT_EQ(Dumped("focusMarker"), "30");  // the avatar's level
    EXPECT_EQ(Dumped("focusShown"), "false");
    Run("key Down\nwait 0.5\n");  // the first key only shows the focus
    EXPECT_EQ(Dumped("focusShown"), "true");
    EXPECT_EQ(Dumped("focusMarker"), "30");
    struct Move {
        const char* key;
        int marker;
    };
    for (const Move& m : {Move{"Down", 29}, Move{"Down", 28}, Move{"Up", 29}, Move{"PageDown", 24},
                          Move{"PageDown", 19}, Move{"PageDown", 14}, Move{"PageUp", 19}}) {
        Run(std::string("key ") + m.key + "\nwait 1\n");
        EXPECT_EQ(Dumped("focusMarker"), std::to_string(m.marker)) << m.key;
        EXPECT_NEAR(CameraY(), MarkerY(m.marker), 0.01f) << m.key;  // the camera came after it
    }
    // The wheel moves the map at once, one notch up and two down, and leaves the focus.
    const float before = CameraY();
    game->runner.Wheel(1);
    Run("frame 0.016\n");
    EXPECT_NEAR(CameraY(), before + MapCamera::kWheelUnits, 0.01f);
    game->runner.Wheel(-2);
    Run("frame 0.016\n");
    EXPECT_NEAR(CameraY(), before - MapCamera::kWheelUnits, 0.01f);
    EXPECT_EQ(Dumped("focusShown"), "false");  // the wheel is the pointer's
    EXPECT_EQ(Dumped("focusMarker"), "19");
    // Past the last open level the markers are locked: Confirm on one refuses as a tap does.
    Run("key Up\nwait 0.5\nkey PageUp\nkey PageUp\nwait 1\n");
    EXPECT_EQ(Dumped("focusMarker"), "29");
    Run("key Up\nkey Up\nwait 1\n");
    ASSERT_EQ(Dumped("focusMarker"), "31");
    Run("key Return\nwait 1\n");
    EXPECT_EQ(Dumped("screens"), "[]");
    // On an open one it opens that level's pre-level menu, whose Play has the focus.
    Run("key Down\nkey Down\nwait 1\nkey Return\nwait 1\n");
    EXPECT_EQ(Dumped("screens"), "[\"MenuPlay\"]");
    EXPECT_EQ(Dumped("openLevel"), "29");
    EXPECT_EQ(Dumped("focus"), "\"Play\"");
    EXPECT_EQ(Dumped("focusMarker"), "0");
    // The back key closes it and the marker has the focus again.
    Run("key Escape\nwait 1\n");
    EXPECT_EQ(Dumped("screens"), "[]");
    EXPECT_EQ(Dumped("focusMarker"), "29");
}

TEST_F(KeysFocus, TheNumberKeysPressTheBoostBarsButtonsFromTheLeft) {
    // Each key and the touch on the button it names leave the same game.
    struct Case {
        const char* key;
        const char* button;  // "" when the key has no button
    };
    for (const Case& c : {Case{"1", "ExtraMoves"}, Case{"2", "Bomb"}, Case{"3", "Shovel"},
                          Case{"4", "Energy"}, Case{"5", ""}}) {
        std::string dumps[2];
        for (int way = 0; way < 2; ++way) {
            TearDown();
            SetUp();
            for (BoostType t : {BoostType::ExtraMoves, BoostType::Bomb, BoostType::Shovel, BoostType::Energy})
                Settings::SetInt(BoostKey(t), 2);
            StartGame("level 2\nsettle\n");
            const std::string before = DumpState();
            if (way == 0)
                Run(std::string("key ") + c.key + "\nwait 1\n");
            else if (*c.button)
                Run(std::string("button ") + c.button + "\nwait 1\n");
            else
                Run("wait 1\n");
            const std::string after = DumpState();
            for (const char* key : {"activatedBoost", "boosts", "Limit", "screens", "state"})
                dumps[way] += std::string(key) + "=" + DumpValue(after, key) + " ";
            if (*c.button) {
                EXPECT_NE(before, after) << c.key;
            }
        }
        EXPECT_EQ(dumps[0], dumps[1]) << "key " << c.key;
    }
    // Under the pause menu the keys press nothing.
    Run("key Escape\nwait 1\nkey 2\nwait 1\n");
    EXPECT_EQ(Dumped("screens"), "[\"MenuPause\"]");
    EXPECT_EQ(Dumped("activatedBoost"), "\"None\"");
}

TEST_F(KeysFocus, FromTheMainMenuToALevelAndItsPauseMenuByKeysAlone) {
    StartGame(
        "launch\nwait-scene main\nwait 4\n"
        "expect screens [\"MenuPrivacyPolicy\"]\n"
        "key Return\nkey Return\nwait 2\n"  // the first shows the focus on Accept, the second presses it
        "expect focus \"ButtonPlay\"\n"
        "key Return\nwait-scene game\nwait 2\n"
        "expect screens [\"Help\"]\n"  // the first map opens the how-to-play pages
        "key Escape\nwait 1\n"
        "expect focusMarker 1\n"
        "key Return\nwait 1\n"
        "expect screens [\"MenuPlay\"]\n"
        "expect focus \"Play\"\n"
        "key Return\nwait 6\n"
        "expect state \"Playing\"\n"
        "expect focus null\n"  // the board's
        "key Escape\nwait 1\n"
        "expect screens [\"MenuPause\"]\n"
        "expect focus \"Resume\"\n"
        "key Tab\nkey Tab\nkey Tab\nkey Tab\nwait 0.5\n"
        "expect focus \"Sound\"\n"
        "expect sound true\n"
        "key Space\nwait 0.5\n"
        "expect sound false\n"
        "key Escape\nwait 1\n"
        "expect state \"Playing\"\n");
}

TEST_F(KeysFocus, TabFromTheBoardGivesTheArrowsToTheButtonsAndTheCursorLeavesThem) {
    StartGame("level 2\nsettle\n");
    // On the board the arrows move the cursor; Tab takes the focus to the level's buttons,
    // where the arrows move the focus and the cursor stays where it was, its ring gone.
    Run("key Right\nwait 0.2\nkey Right\nwait 0.2\n");
    EXPECT_EQ(Dumped("focus"), "null");
    const std::string cursor = Dumped("cursor");
    ASSERT_NE(cursor.find("\"shown\":true"), std::string::npos) << cursor;
    Run("key Tab\nwait 0.2\n");
    const std::string focused = Dumped("focus");
    EXPECT_NE(focused, "null");
    Run("key Right\nwait 0.2\n");
    EXPECT_NE(Dumped("focus"), focused);  // the focus moved, not the cursor
    const std::string away = Dumped("cursor");
    EXPECT_NE(away.find("\"shown\":false"), std::string::npos) << away;
    EXPECT_EQ(away.substr(0, away.find("\"shown\"")), cursor.substr(0, cursor.find("\"shown\"")));
}

}  // namespace
