#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "app/scenes.h"
#include "app/script_runner.h"
#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/headless/headless.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "progress/init_script.h"
#include "shell/level_end_panel.h"

using namespace mirlobo;

namespace {

// Plays a level to its end through a script, then looks at the panel that is shown.
class LevelEndPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Settings::Use(std::make_unique<MemoryBackend>());
        Resources::ClearOverrides();
        Random::InitState(3);
        SceneRequest r;
        r.headless = true;
        r.script = "unused";
        StartScenes(engine, r);
    }
    void TearDown() override { Resources::ClearOverrides(); }
    void Run(const std::string& text) {
        std::istringstream lines(text);
        int n = 0;
        for (std::string line; std::getline(lines, line);) script.AddLine(line, ++n);
        while (!script.finished() && !script.idle()) {
            script.BeforeFrame();
            if (!script.idle() && !script.finished()) runner.Step();
        }
        ASSERT_FALSE(script.finished()) << err.str();
    }
    // A chain of three along the top row, as often as asked.
    static std::string Chains(int n) {
        std::string s;
        for (int k = 0; k < n; ++k) s += "set 0,0 0\nset 1,0 0\nset 2,0 0\ndrag 0,0 1,0 2,0\nsettle\n";
        return s;
    }
    LevelEndPanel* Shown() {
        for (const char* name : {"MenuComplete", "MenuFailed"})
            if (GameObject* go = GameObject::Find(name)) return go->GetComponent<LevelEndPanel>();
        return nullptr;
    }
    static std::string Level(int n, const std::string& stars, int moves) {
        const std::string text =
            "MODE 0\nSIZE 5/5\nLIMIT 0/" + std::to_string(moves) + "\nCOLOR LIMIT 4\nSTARS " + stars +
            "\nGETSTARS 1\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n";
        Resources::OverrideText(LevelManager::LevelResource(n), text);
        return "level " + std::to_string(n) + "\n";
    }

    // A screen point where the hit test finds go itself, by a scan of the screen.
    static std::optional<Vec2> PointOn(GameObject* go) {
        for (float y = 5; y < 960; y += 10)
            for (float x = 5; x < 540; x += 10)
                if (RaycastUI({x, y}) == go) return Vec2{x, y};
        return std::nullopt;
    }

    Engine engine;
    HeadlessRunner runner{engine};
    std::ostringstream out, err;
    HeadlessScriptInput input{runner};
    ScriptRunner script{engine, input, out, err};
};

TEST_F(LevelEndPanelTest, AWinShowsItsStarsAndGoesBackToTheMap) {
    Level(41, "10/20/3000", 5);
    Level(42, "10000/20000/30000", 5);
    Run(Level(41, "10/20/3000", 5) + Chains(1) + "expect state Win\n");
    LevelEndPanel* panel = Shown();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->win);
    EXPECT_EQ(panel->title->text, "Level complete!");
    EXPECT_EQ(panel->buttonText->text, "Continue");
    EXPECT_EQ(panel->starImages[0]->sprite, "icon_star");
    EXPECT_EQ(panel->starImages[1]->sprite, "icon_star");  // every move left became bonus points
    panel->Continue();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    // The next level is the one the map offers; the map shows at once.
    Run("expect state Map\n");
    EXPECT_EQ(Settings::GetInt(kOpenLevelKey), 42);
}

// The panel's pictures and texts only show something: a touch anywhere on the panel finds
// either its button or the shade under the whole panel, never a decoration.
TEST_F(LevelEndPanelTest, OnlyTheButtonAndTheShadeCatchTouches) {
    Level(48, "10000/20000/30000", 5);
    Run(Level(47, "10/20/3000", 5) + Chains(1) + "settle\n");
    GameObject* panel = GameObject::Find("MenuComplete");
    ASSERT_NE(panel, nullptr);
    runner.RunFor(1);
    GameObject* dim = panel->FindChild("Dim");
    GameObject* button = panel->FindChild("Box/Continue");
    ASSERT_NE(dim, nullptr);
    ASSERT_NE(button, nullptr);
    std::set<std::string> others;
    int onButton = 0;
    for (float y = 5; y < 960; y += 10)
        for (float x = 5; x < 540; x += 10) {
            GameObject* hit = RaycastUI({x, y});
            if (hit == button)
                ++onButton;
            else if (hit != dim)
                others.insert(hit ? hit->name : "nothing");
        }
    EXPECT_GT(onButton, 0);
    EXPECT_TRUE(others.empty()) << *others.begin();
}

// A touchpad tap or a synthetic click sends the press and the release within one frame;
// the panel's button takes it like any longer press.
TEST_F(LevelEndPanelTest, TheButtonTakesAPressAndReleaseInOneFrame) {
    struct Case {
        const char* panel;
        int level, moves, chains;
        const char* stars;
        const char* after;  // the state the button leads to
    };
    for (const Case& c : {Case{"MenuComplete", 44, 5, 1, "10/20/3000", "Map"}}) {
        SCOPED_TRACE(c.panel);
        Run(Level(c.level, c.stars, c.moves) + Chains(c.chains) + "settle\n");
        GameObject* panel = GameObject::Find(c.panel);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->activeInHierarchy());
        GameObject* button = GameObject::Find("Continue");
        ASSERT_NE(button, nullptr);
        runner.RunFor(1);  // the panel has settled in
        const std::optional<Vec2> at = PointOn(button);
        ASSERT_TRUE(at.has_value());
        runner.Click(*at);
        runner.RunFor(1);
        EXPECT_FALSE(panel->activeSelf());
        Run("settle\nexpect level " + std::to_string(c.level) + "\nexpect state " + c.after + "\n");
    }
}

}  // namespace
