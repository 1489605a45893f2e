// Balances of an edited or damaged store as the screens show them and the store credits them:
// lives above the cap, a pending purchase out of range, gems at the 32-bit limit.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "app/state_dump.h"
#include "match/settings_keys.h"
#include "platform/core/log.h"
#include "platform/io/settings_store.h"
#include "platform/services/purchasing.h"
#include "platform/ui/graphic.h"
#include "progress/init_script.h"
#include "shell/hud/counters.h"
#include "shell/store/in_apps_integration.h"
#include "tests/app/scripted_game.h"

using namespace mirlobo;
using mirlobo::testing::ScriptedGameTest;

namespace {

class StoredBalancesTest : public ScriptedGameTest {
  protected:
    StoredBalancesTest() : ScriptedGameTest(3) {}
    // A player who has launched before, with what an edited file holds.
    void Saved(int gems, int lives) {
        Settings::SetInt(kLaunchedKey, 1);
        Settings::SetInt(kGemsKey, gems);
        Settings::SetInt(kLifesKey, lives);
        Settings::Save();
    }
    std::string Dumped(const std::string& key) {
        game->out.str("");
        Run("dump\n");
        return DumpValue(game->out.str(), key);
    }
    bool Shows(const std::string& text) {
        game->out.str("");
        Run("dump\n");
        return game->out.str().find("\"" + text + "\"") != std::string::npos;
    }
};

// The map's and the level's life counters read the lives through GetLife, which brings lives
// stored above the cap down to it (and stores that).
TEST_F(StoredBalancesTest, LivesStoredAboveTheCapAreShownAtTheCap) {
    Saved(20, 9);
    StartGame();
    EXPECT_EQ(Dumped("lifes"), "5") << "on the map";
    EXPECT_FALSE(Shows("9"));
    EXPECT_EQ(std::get<int>(store->data.at(kLifesKey)), 5);

    // A level's life counter, as a level screen may hold one.
    InitScript::lifes() = 9;
    GameObject* go = GameObject::Create("Lifes");
    Text* label = go->AddComponent<Text>();
    go->AddComponent<Counter_>();
    Run("frame 0.016\n");
    EXPECT_EQ(label->text, "5");
    EXPECT_EQ(InitScript::lifes(), 5);
}

TEST_F(StoredBalancesTest, APendingPurchaseOutOfRangeIsNothingPending) {
    Saved(20, 5);
    Settings::SetInt(kPurchaseGemsPendingKey, -40);
    Settings::Save();
    LogCapture log;
    StartGame();
    EXPECT_EQ(InitScript::waitedPurchaseGems(), 0);
    EXPECT_EQ(log.Count(std::string("\"") + kPurchaseGemsPendingKey + "\"", LogLevel::Warning), 1);
}

// Gems at the 32-bit limit and a purchase delivered at the start: the balance stops at its
// top instead of overflowing into a negative balance that would be stored.
TEST_F(StoredBalancesTest, AGemPackOnAFullBalanceStopsAtTheTop) {
    Saved(INT_MAX - 5, 5);
    const GemProduct& pack = GemProducts().back();
    Settings::SetInt(kPurchaseGemsPendingKey, pack.count);
    Settings::SetString(TestStore::kPendingKey, "test-1 " + pack.inAppId + "\n");
    Settings::Save();
    StartGame();
    EXPECT_EQ(InitScript::Gems(), InitScript::kMaxGems);
    EXPECT_EQ(std::get<int>(store->data.at(kGemsKey)), InitScript::kMaxGems);
    EXPECT_TRUE(TestStore::PendingPurchases().empty()) << "the purchase was delivered";
}

}  // namespace
