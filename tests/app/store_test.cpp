// Gem packs bought through the desktop test store: the dialog's answers, what a purchase
// credits, packs listed twice, a purchase before the store is ready, and a purchase confirmed
// just before the app was killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/io/wall_clock.h"
#include "platform/services/purchasing.h"
#include "progress/init_script.h"
#include "shell/store/in_apps_integration.h"
#include "shell/store/test_store_dialog.h"
#include "tests/app/scripted_game.h"
#include "tests/platform/io/temp_dir.h"

using namespace mirlobo;
using mirlobo::testing::ScriptedGame;

namespace {

// Packs are numbered from 1 while the product list is indexed from 0, so Pack(2) is element 1. A k
// outside the list makes at() throw; k = 0 does too, because -1 turns into a huge size_t.
const GemProduct& Pack(int k) {
    return GemProducts().at(static_cast<size_t>(k - 1));
}

// What the gem shop does for pack k, with a given pending amount.
void BuyAs(int pending, const std::string& id) {
    InitScript::waitedPurchaseGems() = pending;
    // A failed ASSERT returns from this helper only; the calling test carries on after it.
    ASSERT_NE(InAppsIntegration::THIS(), nullptr);
    InAppsIntegration::THIS()->BuyProductID(id);
}

// Finds the component through its scene object, so a test can reach it between building the game
// and running the first frame. Gives null when there is no such object.
InAppsIntegration* Glue() {
    GameObject* go = GameObject::Find("InAppsIntegration");
    return go ? go->GetComponent<InAppsIntegration>() : nullptr;
}

class StoreTest : public ::testing::Test {
  protected:
    // Each test begins with empty in-memory settings and a fixed clock. No game is built here, so
    // a test can first seed the settings a start will read.
    void SetUp() override {
        Resources::ClearOverrides();
        Settings::Use(std::make_unique<MemoryBackend>());
        WallClock::UseVirtual(*ParseLocalIso(kHeadlessDate));
    }
    // Building the game is not enough: the store only becomes ready once frames have run, hence
    // the short wait.
    void Start() {
        game = std::make_unique<ScriptedGame>();
        Run("wait 0.1\n");
    }
    void Run(const std::string& lines) { ASSERT_TRUE(game->Run(lines)) << game->err.str(); }
    // A dialog object that was never created counts as not shown, the same as an inactive one.
    bool DialogShown() const {
        GameObject* go = GameObject::Find("TestStoreDialog");
        return go && go->activeInHierarchy();
    }

    // Capture begins with the fixture, before the game is built, so start-up lines are counted
    // too. Being declared before the game, it is also destroyed after it.
    LogCapture log;
    std::unique_ptr<ScriptedGame> game;
};

TEST_F(StoreTest, ABoughtPackCreditsItsGemsOnlyAfterBuy) {
    Start();
    // Read after the start, so the expectations are relative to whatever balance a first launch
    // leaves.
    const int gems = InitScript::Gems();
    BuyAs(Pack(2).count, Pack(2).inAppId);
    EXPECT_TRUE(log.Contains("Purchasing product asychronously: '" + Pack(2).inAppId + "'"));
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(InitScript::Gems(), gems);  // nothing before the answer
    Run("button StoreBuy\n");
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(InitScript::Gems(), gems + Pack(2).count);
    // The balance must have reached the settings as well as the running game.
    EXPECT_EQ(Settings::GetInt("Gems"), gems + Pack(2).count);
    EXPECT_EQ(InitScript::waitedPurchaseGems(), 0);
    EXPECT_EQ(log.Count("ProcessPurchase: PASS. Product: '" + Pack(2).inAppId + "'"), 1);
    EXPECT_TRUE(TestStore::PendingPurchases().empty());
    EXPECT_FALSE(Settings::HasKey(kPurchaseGemsPendingKey));
}

// The scripted button that answers the dialog, and the failure reason the log must then name.
struct RefusalCase {
    const char* button;
    const char* reason;
};

class StoreRefusalTest : public StoreTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(StoreRefusalTest, CreditsNothingAndKeepsThePendingAmount) {
    Start();
    const int gems = InitScript::Gems();
    BuyAs(Pack(3).count, Pack(3).inAppId);
    Run(std::string("button ") + GetParam().button + "\n");
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(InitScript::Gems(), gems);
    // A refusal leaves the pending amount as it was, unlike a completed purchase, which resets it
    // to 0.
    EXPECT_EQ(InitScript::waitedPurchaseGems(), Pack(3).count);
    EXPECT_TRUE(log.Contains("OnPurchaseFailed: FAIL. Product: '" + Pack(3).inAppId +
                             "', PurchaseFailureReason: " + GetParam().reason));
    EXPECT_TRUE(TestStore::PendingPurchases().empty());
    // The store is free again: the next purchase asks again.
    BuyAs(Pack(1).count, Pack(1).inAppId);
    EXPECT_TRUE(DialogShown());
}

// The button name becomes the test's suffix, so it must be unique and hold only characters gtest
// accepts in names.
INSTANTIATE_TEST_SUITE_P(Answers, StoreRefusalTest,
                         ::testing::Values(RefusalCase{"StoreCancel", "UserCancelled"},
                                           RefusalCase{"StoreFail", "PaymentDeclined"}),
                         [](const auto& p) { return std::string(p.param.button); });

TEST_F(StoreTest, APurchaseWithNothingPendingCreditsTheVideoReward) {
    Start();
    const int gems = InitScript::Gems();
    // The pending amount decides the credit here, not the product: with 0 pending, buying pack 4
    // is expected to add rewardedGems.
    BuyAs(0, Pack(4).inAppId);
    Run("button StoreBuy\n");
    EXPECT_EQ(InitScript::Gems(), gems + InitScript::Instance()->rewardedGems);
}

TEST_F(StoreTest, AnUnknownProductCreditsNothingAndIsStillCompleted) {
    // A purchase of a product no pack sells any more, left from an earlier run.
    Settings::SetString(TestStore::kPendingKey, "test-1 mirlobo.gems.unknown\n");
    // Marks the game as launched before, so the seeded balance of 33 is the one the start must
    // keep.
    Settings::SetInt("Launched", 1);
    Settings::SetInt("Gems", 33);
    Start();
    EXPECT_EQ(InitScript::Gems(), 33);
    EXPECT_FALSE(log.Contains("ProcessPurchase: PASS"));
    // Completed even though nothing was credited; otherwise the purchase would still be waiting at
    // the next start.
    EXPECT_TRUE(TestStore::PendingPurchases().empty());
    EXPECT_FALSE(Settings::HasKey(TestStore::kPendingKey));
}

TEST_F(StoreTest, PacksListedTwiceAreRefusedOnceAndCreditOnce) {
    // Start() is not used because the pack list has to be replaced before the first frames read
    // it.
    game = std::make_unique<ScriptedGame>();
    InAppsIntegration* glue = Glue();
    ASSERT_NE(glue, nullptr);
    // The third entry repeats pack 2's id with 999 gems, so three entries must register as two
    // packs.
    glue->gemsProducts = {Pack(1), Pack(2), {999, 1.0f, Pack(2).inAppId}};
    Run("wait 0.1\n");
    EXPECT_EQ(log.Count("'" + Pack(2).inAppId + "' of an earlier pack"), 1);
    EXPECT_EQ(InAppsIntegration::RegisteredPacks().size(), 2u);
    const int gems = InitScript::Gems();
    BuyAs(Pack(2).count, Pack(2).inAppId);
    Run("button StoreBuy\n");
    EXPECT_EQ(InitScript::Gems(), gems + Pack(2).count);
    EXPECT_EQ(log.Count("ProcessPurchase: PASS"), 1);
    // Reading the packs again on the next scene start says nothing more.
    Run("wait 0.1\n");
    EXPECT_EQ(log.Count("of an earlier pack"), 1);
}

TEST_F(StoreTest, BuyingBeforeTheStoreIsReadyIsRefusedWithOneLine) {
    game = std::make_unique<ScriptedGame>();  // built, its first frame not run yet
    InAppsIntegration* glue = Glue();
    ASSERT_NE(glue, nullptr);
    ASSERT_FALSE(glue->IsInitialized());
    InitScript::waitedPurchaseGems() = Pack(2).count;
    glue->BuyProductID(Pack(2).inAppId);
    EXPECT_EQ(log.Count("BuyProductID FAIL. Not initialized."), 1);
    EXPECT_EQ(log.Count("Purchasing product"), 0);
    EXPECT_EQ(InitScript::waitedPurchaseGems(), Pack(2).count);
    Run("wait 0.1\n");
    // The refused request is not queued: once the store is ready, no dialog appears for it.
    EXPECT_FALSE(DialogShown());
    EXPECT_TRUE(glue->IsInitialized());
}

TEST_F(StoreTest, AnUnsoldIdStartsNoPurchase) {
    Start();
    BuyAs(10, "mirlobo.gems.none");
    EXPECT_TRUE(
        log.Contains("BuyProductID: FAIL. Not purchasing product, either is not found or is not available "
                     "for purchase"));
    EXPECT_FALSE(DialogShown());
}

// The settings file as the app has it, with a backend that kills the process at the commit
// that writes the gem balance: before it reaches the file, or right after.
class KillAtCredit : public SettingsBackend {
  public:
    // Takes ownership of the real backend and passes everything through to it, except at the fatal
    // commit.
    KillAtCredit(std::unique_ptr<SettingsBackend> inner, bool afterCommit)
        : inner_(std::move(inner)), after_(afterCommit) {}
    std::map<std::string, SettingValue> LoadAll() override { return inner_->LoadAll(); }
    bool Commit(const std::vector<SettingChange>& changes, bool clearFirst) override {
        bool credit = false;
        // A commit can carry several changes, so the whole batch is searched for the balance.
        for (const auto& c : changes) credit = credit || (armed && c.key == "Gems");
        // SIGKILL cannot be caught, so nothing is flushed or unwound, and the whole batch is lost,
        // not just the balance.
        if (credit && !after_) raise(SIGKILL);
        const bool ok = inner_->Commit(changes, clearFirst);
        // Reached with credit set only when after_ is true; the other case has already died above.
        if (credit) raise(SIGKILL);
        return ok;
    }
    std::string Describe() const override { return inner_->Describe(); }
    // Off at first, so balance writes during start-up go through and only the purchase's credit
    // kills.
    bool armed = false;

  private:
    std::unique_ptr<SettingsBackend> inner_;
    bool after_;
};

struct KillCase {
    const char* name;
    bool afterCommit;
};

class KilledPurchaseTest : public StoreTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KilledPurchaseTest, IsCreditedExactlyOnceOverTheNextStarts) {
    mirlobo::testing::TempDir dir;
    const std::string file = (dir / "settings.db").string();
    // The kill has to end a real process, so the first run happens in a child while the parent
    // survives to do the later starts on the same file.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A first run: a first launch, a purchase of pack 2 confirmed, killed at its credit.
        Context c;
        ContextScope scope(c);
        auto backend = std::make_unique<KillAtCredit>(OpenSqliteBackend(file), GetParam().afterCommit);
        // Settings takes ownership of the backend, so this plain pointer is kept to arm it later.
        KillAtCredit* killer = backend.get();
        Settings::Use(std::move(backend));
        WallClock::UseVirtual(*ParseLocalIso(kHeadlessDate));
        ScriptedGame first;
        // _exit ends the child without running the test framework's own teardown. Codes 3 and 4
        // tell a failed start from a kill that never came.
        if (!first.Run("wait 0.1\n")) _exit(3);
        InitScript::waitedPurchaseGems() = Pack(2).count;
        InAppsIntegration::THIS()->BuyProductID(Pack(2).inAppId);
        killer->armed = true;
        first.Run("button StoreBuy\n");
        _exit(4);  // not killed: the credit was never written
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Death by SIGKILL proves the credit's commit was reached. The printed status is the raw wait
    // value, so on Linux exit code 4 shows as 1024.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    const int firstGems = InitScript().FirstGems;
    // The first pass must leave the purchase credited; the second shows that a further start does
    // not credit it again.
    for (int start = 0; start < 2; ++start) {
        // A fresh context, backend and game on each pass stand in for a new launch, leaving the
        // settings file as the link between them.
        Context c;
        ContextScope scope(c);
        Settings::Use(OpenSqliteBackend(file));
        WallClock::UseVirtual(*ParseLocalIso(kHeadlessDate));
        LogCapture startLog;
        ScriptedGame next;
        ASSERT_TRUE(next.Run("wait 0.1\n")) << next.err.str();
        EXPECT_EQ(InitScript::Gems(), firstGems + Pack(2).count) << "start " << start;
        EXPECT_EQ(Settings::GetInt("Gems"), firstGems + Pack(2).count);
        EXPECT_TRUE(TestStore::PendingPurchases().empty());
        EXPECT_EQ(InitScript::waitedPurchaseGems(), 0);
        // Killed before the write, the purchase is credited by start 0, giving one line and then
        // none. Killed after it, the balance is already on file, so both starts log none. The
        // final balance is the same either way.
        EXPECT_EQ(startLog.Count("ProcessPurchase: PASS"), start == 0 && !GetParam().afterCommit ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, KilledPurchaseTest,
                         ::testing::Values(KillCase{"BeforeTheCreditIsWritten", false},
                                           KillCase{"RightAfterTheCreditIsWritten", true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
