// The balances as an edited or damaged store holds them: every stored number is read into its
// range (with one log line naming the key when it was outside), and sums and differences of
// balances stop at the bounds instead of overflowing.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "match/settings_keys.h"
#include "platform/core/log.h"
#include "progress_fixture.h"

using namespace mirlobo;
using mirlobo::testing::ProgressTest;

namespace {

using StoredRangesTest = ProgressTest;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kCap = 5;          // CapOfLife
constexpr float kFull = 960.0f;  // the interval of one life

struct StoredCase {
    const char* what;
    std::string key;
    SettingValue stored;
    // The value as the game reads it, and as the store holds it after the next save.
    std::function<double(InitScript&)> read;
    double expected;
    bool said;  // one log line names the key
};

double Gems(InitScript&) {
    return InitScript::Gems();
}
double Lives(InitScript& s) {
    return s.GetLife();
}
double Timer(InitScript&) {
    return InitScript::RestLifeTimer();
}
std::function<double(InitScript&)> Stock(BoostType t) {
    return [t](InitScript& s) { return s.BoostStock(t); };
}

std::vector<StoredCase> Cases() {
    std::vector<StoredCase> cases = {
        {"negative gems", kGemsKey, -50, Gems, 0, true},
        {"the lowest gems", kGemsKey, INT_MIN, Gems, 0, true},
        {"gems at the 32-bit limit", kGemsKey, INT_MAX, Gems, InitScript::kMaxGems, true},
        {"gems in range", kGemsKey, 123, Gems, 123, false},
        {"negative lives", kLifesKey, -3, Lives, 0, true},
        {"the lowest lives", kLifesKey, INT_MIN, Lives, 0, true},
        {"a thousand lives", kLifesKey, 1000, Lives, kCap, true},
        // Above the cap but within the stored range: brought down to the cap on the first read.
        {"lives above the cap", kLifesKey, 9, Lives, kCap, false},
        {"an infinite timer", kRestLifeTimerKey, kInf, Timer, kFull, true},
        {"a timer of NaN", kRestLifeTimerKey, std::nanf(""), Timer, 0, true},
        {"a timer longer than a life", kRestLifeTimerKey, 1e30f, Timer, kFull, true},
        // Where the clock goes while the lives are full: stored so by the game itself.
        {"a timer below 0", kRestLifeTimerKey, -5.0f, Timer, 0, false},
        {"a timer in range", kRestLifeTimerKey, 500.0f, Timer, 500, false},
    };
    for (BoostType t : {BoostType::ExtraMoves, BoostType::Stripes, BoostType::ExtraTime, BoostType::Bomb,
                        BoostType::Colorful_bomb, BoostType::Shovel, BoostType::Energy}) {
        cases.push_back({"a negative stock", BoostKey(t), -1, Stock(t), 0, true});
        cases.push_back({"a huge stock", BoostKey(t), 5000, Stock(t), InitScript::kMaxBoostStock, true});
    }
    return cases;
}

TEST_F(StoredRangesTest, EachStoredNumberIsReadIntoItsRange) {
    for (const StoredCase& c : Cases()) {
        SCOPED_TRACE(std::string(c.what) + " under " + c.key);
        Settings::DeleteAll();
        SavedGame(3, 0, "");
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>) Settings::SetInt(c.key, v);
                if constexpr (std::is_same_v<T, float>) Settings::SetFloat(c.key, v);
            },
            c.stored);
        Settings::Save();
        LogCapture log;
        InitScript* init = MakeInitScript();
        EXPECT_EQ(c.read(*init), c.expected);
        EXPECT_EQ(c.read(*init), c.expected) << "read again";
        EXPECT_EQ(log.Count("\"" + c.key + "\"", LogLevel::Warning), c.said ? 1 : 0);
        // What was read is what the store holds from the next save on.
        Settings::Save();
        if (std::holds_alternative<int>(c.stored)) {
            EXPECT_EQ(Stored<int>(c.key), static_cast<int>(c.expected));
        } else if (c.said) {
            EXPECT_EQ(Stored<float>(c.key), static_cast<float>(c.expected));
        }
        Destroy(init->gameObject());
        runner.Step();
    }
}

TEST_F(StoredRangesTest, SumsAndDifferencesOfBalancesStopAtTheirBounds) {
    struct Case {
        const char* what;
        std::function<void(InitScript&)> run;
        std::function<int()> balance;
        std::string key;
        int expected;
    } cases[] = {
        {"gems added near the top",
         [](InitScript& s) {
             s.SetGems(InitScript::kMaxGems - 10);
             s.AddGems(600);
         },
         [] { return InitScript::Gems(); }, kGemsKey, InitScript::kMaxGems},
        {"a pack credited near the top",
         [](InitScript& s) {
             s.SetGems(InitScript::kMaxGems - 10);
             InitScript::waitedPurchaseGems() = 600;
             s.PurchaseSucceded();
         },
         [] { return InitScript::Gems(); }, kGemsKey, InitScript::kMaxGems},
        {"more gems spent than there are", [](InitScript& s) { s.SpendGems(INT_MAX); },
         [] { return InitScript::Gems(); }, kGemsKey, 0},
        {"a balance set beyond the top", [](InitScript& s) { s.SetGems(INT_MAX); },
         [] { return InitScript::Gems(); }, kGemsKey, InitScript::kMaxGems},
        {"the most lives added", [](InitScript& s) { s.AddLife(INT_MAX); },
         [] { return InitScript::lifes(); }, kLifesKey, kCap},
        {"more lives spent than there are", [](InitScript& s) { s.SpendLife(INT_MAX); },
         [] { return InitScript::lifes(); }, kLifesKey, 0},
        {"a pack of boosts beyond the top", [](InitScript& s) { s.BuyBoost(BoostType::Bomb, 1, INT_MAX); },
         [] { return Settings::GetInt("Bomb"); }, "Bomb", InitScript::kMaxBoostStock},
        {"a boost spent from an empty stock", [](InitScript& s) { s.SpendBoost(BoostType::Bomb); },
         [] { return Settings::GetInt("Bomb"); }, "Bomb", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings::DeleteAll();
        SavedGame(3, 0, "");
        InitScript* init = MakeInitScript();
        c.run(*init);
        EXPECT_EQ(c.balance(), c.expected);
        EXPECT_EQ(Stored<int>(c.key), c.expected);
        Destroy(init->gameObject());
        runner.Step();
    }
}

// A timer stored as infinity showed "-2147483648:-2147483648" and never gave a life back.
TEST_F(StoredRangesTest, AnInfiniteTimerCountsDownAFullIntervalAndGivesTheLife) {
    SavedGame(4, kInf, FormatLocalIso(WallClock::Now()));
    MakeInitScript();
    LIFESAddCounter* counter = MakeCounter();
    runner.Step();
    EXPECT_EQ(Label(counter), "15:59");
    runner.Step(60 * 961);
    EXPECT_EQ(InitScript::lifes(), 5);
}

}  // namespace
