// Exchanges of value between stored keys (gems for a boost, a gem pack's credit, gems for a
// continue, a video's life or gems): the file holds both sides or neither, whichever save
// fails and wherever the process is killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "boosts/boost_shop.h"
#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/io/settings_store.h"
#include "platform/services/purchasing.h"
#include "progress/init_script.h"
#include "shell/ads/watch_video.h"
#include "shell/kit/game_manager.h"
#include "shell/shops/gems_shop.h"
#include "shell/store/in_apps_integration.h"
#include "tests/app/scripted_game.h"
#include "tests/platform/io/temp_dir.h"

using namespace mirlobo;
using mirlobo::testing::ScriptedGame;
using mirlobo::testing::ScriptedGameTest;

namespace {

const std::string kFixtures = MIRLOBO_FIXTURES "/levels/";

// The memory store behind a gate: once armed, `allowed` commits go through and the others
// fail, as on a disk that fills up in the middle of an exchange.
class GatedBackend : public SettingsBackend {
  public:
    std::map<std::string, SettingValue> LoadAll() override { return inner.LoadAll(); }
    bool Commit(const std::vector<SettingChange>& changes, bool clearFirst) override {
        if (allowed == 0) return false;
        if (allowed > 0) --allowed;
        return inner.Commit(changes, clearFirst);
    }
    std::string Describe() const override { return "gated memory"; }
    MemoryBackend inner;
    int allowed = -1;  // -1: every commit goes through
};

// Rewarded videos that are always loaded and always watched to the end.
class ReadyVideos : public RewardedVideoSource {
  public:
    bool IsLoaded() override { return true; }
    void Request(std::function<void()>) override {}
    void Show(std::function<void(bool)> onClosed, std::function<void()>) override {
        if (onClosed) onClosed(true);
    }
    std::function<void()> SubscribeLoaded(std::function<void()>) override { return {}; }
};

const GemProduct& Pack(int k) {
    return GemProducts().at(static_cast<size_t>(k - 1));
}

// The stored (committed) values of some keys; absent keys are left out.
using Snapshot = std::map<std::string, SettingValue>;

std::string Describe(const Snapshot& s) {
    std::string out;
    for (const auto& [k, v] : s) {
        out += k + "=";
        if (auto* i = std::get_if<int>(&v)) out += std::to_string(*i);
        if (auto* f = std::get_if<float>(&v)) out += std::to_string(*f);
        if (auto* t = std::get_if<std::string>(&v)) out += "'" + *t + "'";
        out += " ";
    }
    return out.empty() ? "(nothing)" : out;
}

class ExchangeTest : public ScriptedGameTest {
  protected:
    ExchangeTest() : ScriptedGameTest(11) {}
    void SetUp() override {
        ScriptedGameTest::SetUp();
        auto backend = std::make_unique<GatedBackend>();
        gate = backend.get();
        Settings::Use(std::move(backend));
        RewardedVideoSource::Install(&videos);
    }
    void TearDown() override {
        RewardedVideoSource::Install(nullptr);
        ScriptedGameTest::TearDown();
    }

  public:
    // For the cases' steps.
    using ScriptedGameTest::Run;
    using ScriptedGameTest::StartGame;

  protected:
    Snapshot Stored(const std::vector<std::string>& keys) const {
        Snapshot s;
        for (const std::string& k : keys)
            if (auto it = gate->inner.data.find(k); it != gate->inner.data.end()) s[k] = it->second;
        return s;
    }

    GatedBackend* gate = nullptr;
    ReadyVideos videos;
};

struct ExchangeCase {
    const char* name;
    std::vector<std::string> keys;  // the stored keys it moves value between
    // The game up to the moment of the exchange, and the exchange (the gate opens between).
    std::function<void(ExchangeTest&)> prepare, exchange;
};

// A game on its map with what a player has after the first launch.
void OnTheMap(ExchangeTest& t) {
    t.StartGame();
}

const ExchangeCase kExchanges[] = {
    {"BoostBoughtWithGems",
     {"Gems", "Bomb"},
     [](ExchangeTest& t) {
         OnTheMap(t);
         BoostShop::current()->SetBoost(BoostType::Bomb);
         t.Run("frame 0.016\n");
     },
     [](ExchangeTest& t) { t.Run("button Row0\nwait 0.5\n"); }},
    // Bought in an earlier run and delivered at this start: the credit takes the purchase off
    // the store's list and the pending amount off the settings.
    {"PendingPackDeliveredAtStart",
     {"Gems", TestStore::kPendingKey, kPurchaseGemsPendingKey},
     [](ExchangeTest&) {
         Settings::SetInt(kLaunchedKey, 1);
         Settings::SetInt(kGemsKey, 33);
         Settings::SetInt(kPurchaseGemsPendingKey, Pack(2).count);
         Settings::SetString(TestStore::kPendingKey, "test-1 " + Pack(2).inAppId + "\n");
         Settings::Save();
     },
     [](ExchangeTest& t) { t.StartGame(); }},
    {"ContinueBoughtWithGems",
     {"Gems"},
     [](ExchangeTest& t) {
         OnTheMap(t);
         t.Run("level " + kFixtures +
               "failed_moves.txt\nsettle\nset 0,0 0\nset 1,0 0\nset 2,0 0\ndrag 0,0 1,0 2,0\nsettle\n"
               "expect state GameOver\n");
     },
     [](ExchangeTest& t) { t.Run("button BuyContinue\nwait 1\nexpect state Playing\n"); }},
    {"LifeForAVideo",
     {"Lifes"},
     [](ExchangeTest& t) {
         Settings::SetInt(kLaunchedKey, 1);
         Settings::SetInt(kLifesKey, 2);
         Settings::Save();
         OnTheMap(t);
         GameManager::i()->BuyLifeShop();
         t.Run("frame 0.016\n");
     },
     [](ExchangeTest& t) { t.Run("button Video\nwait 1\n"); }},
    {"GemsForAVideo",
     {"Gems"},
     [](ExchangeTest& t) {
         OnTheMap(t);
         GameManager::i()->BuyGems();
         t.Run("frame 0.016\n");
     },
     [](ExchangeTest& t) { t.Run("button Video\nwait 1\n"); }},
};

class EveryExchange : public ExchangeTest, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(EveryExchange, IsStoredWholeOrNotAtAllWhicheverSaveFails) {
    const ExchangeCase& c = GetParam();
    // What the exchange stores when every save goes through.
    c.prepare(*this);
    const Snapshot before = Stored(c.keys);
    c.exchange(*this);
    const Snapshot after = Stored(c.keys);
    ASSERT_NE(before, after) << "the exchange changed nothing: " << Describe(before);
    for (int allowed : {0, 1, 2}) {
        SCOPED_TRACE(std::to_string(allowed) + " save(s) of the exchange go through");
        TearDown();
        SetUp();
        c.prepare(*this);
        ASSERT_EQ(Stored(c.keys), before);
        gate->allowed = allowed;
        c.exchange(*this);
        const Snapshot stored = Stored(c.keys);
        EXPECT_TRUE(stored == before || stored == after) << "stored " << Describe(stored) << "; before "
                                                         << Describe(before) << "; after " << Describe(after);
    }
}

INSTANTIATE_TEST_SUITE_P(Exchanges, EveryExchange, ::testing::ValuesIn(kExchanges),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- killed processes ----

// The settings file of a child process, which kills itself right after the first commit it
// makes once armed.
class KillAfterCommit : public SettingsBackend {
  public:
    explicit KillAfterCommit(std::unique_ptr<SettingsBackend> inner) : inner_(std::move(inner)) {}
    std::map<std::string, SettingValue> LoadAll() override { return inner_->LoadAll(); }
    bool Commit(const std::vector<SettingChange>& changes, bool clearFirst) override {
        const bool ok = inner_->Commit(changes, clearFirst);
        if (armed) raise(SIGKILL);
        return ok;
    }
    std::string Describe() const override { return inner_->Describe(); }
    BackendState State() const override { return inner_->State(); }
    bool armed = false;

  private:
    std::unique_ptr<SettingsBackend> inner_;
};

// The values under keys in the file, as the next start reads them.
Snapshot StoredIn(const std::string& file, const std::vector<std::string>& keys) {
    Snapshot s;
    const auto all = OpenSqliteBackend(file, StoreAccess::ReadOnly)->LoadAll();
    for (const std::string& k : keys)
        if (auto it = all.find(k); it != all.end()) s[k] = it->second;
    return s;
}

TEST(ExchangeKill, ABoostBoughtAndKilledAfterItsFirstSaveHasBothSides) {
    mirlobo::testing::TempDir dir;
    const std::string file = (dir / "settings.db").string();
    const BoostProduct bomb = [] {
        Context c;
        ContextScope scope(c);
        ScriptedGame game;
        return BoostShop::current()->boostProducts.at(static_cast<size_t>(BoostType::Bomb));
    }();
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Context c;
        ContextScope scope(c);
        Log::SetMinLevel(LogLevel::Off);
        auto backend = std::make_unique<KillAfterCommit>(OpenSqliteBackend(file));
        KillAfterCommit* killer = backend.get();
        Settings::Use(std::move(backend));
        WallClock::UseVirtual(*ParseLocalIso(kHeadlessDate));
        ScriptedGame game;
        if (!game.Run("wait 0.1\n")) _exit(3);
        BoostShop::current()->SetBoost(BoostType::Bomb);
        killer->armed = true;
        BoostShop::current()->BuyBoost(bomb.GemPrices[0], bomb.count[0]);
        _exit(4);  // nothing was saved
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    const int first = InitScript().FirstGems;
    EXPECT_EQ(StoredIn(file, {"Gems", "Bomb"}),
              (Snapshot{{"Gems", first - bomb.GemPrices[0]}, {"Bomb", bomb.count[0]}}));
}

// Trials: a child plays exchanges one after another on a real settings file (each from a
// known state it saves first) and is killed at a random moment; the file must hold one of the
// states an exchange passes through whole. MIRLOBO_EXCHANGE_KILLS sets the number of trials.
namespace trials {

constexpr int kStartGems = 100;
constexpr char kKindKey[] = "trial.kind";
constexpr char kCounterKey[] = "trial.transactions";  // the store's count before the exchange
constexpr char kStoreCounterKey[] = "TestStoreTransactions";

enum Kind { kBoost = 1, kPack = 2, kVideoGems = 3 };

[[noreturn]] void Child(const std::string& file, int readyFd) {
    Context c;
    ContextScope scope(c);
    Log::SetMinLevel(LogLevel::Off);
    Settings::Use(OpenSqliteBackend(file));
    WallClock::UseVirtual(*ParseLocalIso(kHeadlessDate));
    ScriptedGame game;
    if (!game.Run("wait 0.1\n")) _exit(3);
    BoostShop* shop = BoostShop::current();
    GemsShop* gems = GameManager::i()->gemsShop->GetComponent<GemsShop>();
    // The store's question is answered Buy at once.
    CurrentTestStore()->SetConfirmer([](const Product&, std::function<void(TestStore::Answer)> answer) {
        answer(TestStore::Answer::Buy);
    });
    const char ready = 1;
    if (write(readyFd, &ready, 1) != 1) _exit(5);
    for (int round = 0;; ++round) {
        const Kind kind = static_cast<Kind>(round % 3 + 1);
        // The known state, saved in one step.
        InitScript::Gems() = kStartGems;
        Settings::SetInt(kGemsKey, kStartGems);
        Settings::SetInt("Bomb", 0);
        Settings::DeleteKey(TestStore::kPendingKey);
        Settings::SetInt(kKindKey, kind);
        Settings::SetInt(kCounterKey, Settings::GetInt(kStoreCounterKey));
        if (!Settings::Save()) _exit(6);
        switch (kind) {
            case kBoost:
                shop->boostType = BoostType::Bomb;
                shop->BuyBoost(10, 3);
                break;
            case kPack:
                InitScript::waitedPurchaseGems() = Pack(1).count;
                InAppsIntegration::THIS()->BuyProductID(Pack(1).inAppId);
                break;
            case kVideoGems:
                gems->OnVideoWatched();
                break;
        }
    }
}

// Empty when the file holds a state the exchange passes through whole.
std::string Check(const std::string& file) {
    const auto all = OpenSqliteBackend(file, StoreAccess::ReadOnly)->LoadAll();
    auto get = [&](const std::string& k) -> std::optional<SettingValue> {
        auto it = all.find(k);
        return it == all.end() ? std::nullopt : std::optional<SettingValue>(it->second);
    };
    auto num = [&](const std::string& k) {
        auto v = get(k);
        return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : 0;
    };
    const int gems = num("Gems");
    const int kind = num(kKindKey);
    const std::string state = "kind " + std::to_string(kind) + ", gems " + std::to_string(gems);
    switch (kind) {
        case 0:
            return {};  // killed before the first known state
        case kBoost: {
            const int bomb = num("Bomb");
            if ((gems == kStartGems && bomb == 0) || (gems == kStartGems - 10 && bomb == 3)) return {};
            return state + ", bombs " + std::to_string(bomb);
        }
        case kPack: {
            const bool confirmed = num(kStoreCounterKey) == num(kCounterKey) + 1;
            const bool kept = get(TestStore::kPendingKey).has_value();
            if (!confirmed && !kept && gems == kStartGems) return {};
            if (confirmed && kept && gems == kStartGems) return {};  // delivered at the next start
            if (confirmed && !kept && gems == kStartGems + Pack(1).count) return {};
            return state + (confirmed ? ", confirmed" : ", not confirmed") + (kept ? ", kept" : ", not kept");
        }
        case kVideoGems:
            if (gems == kStartGems || gems == kStartGems + InitScript().rewardedGems) return {};
            return state;
    }
    return "unknown kind " + std::to_string(kind);
}

}  // namespace trials

TEST(ExchangeKill, RandomKillsLeaveEveryExchangeWholeOrUndone) {
    int kills = 8;
    if (const char* n = std::getenv("MIRLOBO_EXCHANGE_KILLS")) kills = std::max(1, std::atoi(n));
    mirlobo::testing::TempDir dir;
    const std::string file = (dir / "settings.db").string();
    std::mt19937 random(20260101);
    int bad = 0;
    std::map<int, int> byKind;
    for (int i = 0; i < kills; ++i) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            trials::Child(file, fds[1]);
        }
        close(fds[1]);
        char ready = 0;
        ASSERT_EQ(read(fds[0], &ready, 1), 1) << "the child did not start";
        close(fds[0]);
        usleep(std::uniform_int_distribution<useconds_t>(500, 40000)(random));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own, code " << WEXITSTATUS(status);
        const std::string problem = trials::Check(file);
        bad += !problem.empty();
        EXPECT_EQ(problem, "") << "kill " << i;
        const auto all = OpenSqliteBackend(file, StoreAccess::ReadOnly)->LoadAll();
        if (auto it = all.find(trials::kKindKey); it != all.end()) ++byKind[std::get<int>(it->second)];
    }
    std::printf("%d kills: %d left an exchange half done (killed during boost %d, pack %d, video %d)\n",
                kills, bad, byKind[trials::kBoost], byKind[trials::kPack], byKind[trials::kVideoGems]);
}

}  // namespace
