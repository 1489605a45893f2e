// Transactions of the settings store: the saves asked for inside one are made once, at its
// end, so every change in between is committed in one step.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/context.h"
#include "platform/io/settings_store.h"

namespace mirlobo {
namespace {

class SettingsTransactionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto backend = std::make_unique<MemoryBackend>();
        memory = backend.get();
        Settings::Use(std::move(backend));
    }
    Context context;
    ContextScope scope{context};
    MemoryBackend* memory = nullptr;
};

TEST_F(SettingsTransactionTest, SavesInsideAreMadeOnceAtTheOutermostEnd) {
    {
        SettingsTransaction outer;
        Settings::SetInt("Gems", 10);
        EXPECT_TRUE(Settings::Save()) << "this store can save";
        {
            SettingsTransaction inner;
            Settings::SetInt("Bomb", 3);
            Settings::Save();
        }
        EXPECT_EQ(memory->commits, 0) << "not even at the inner end";
        EXPECT_TRUE(memory->data.empty());
        EXPECT_TRUE(Settings::Store().inTransaction());
    }
    EXPECT_FALSE(Settings::Store().inTransaction());
    EXPECT_EQ(memory->commits, 1);
    EXPECT_EQ(std::get<int>(memory->data.at("Gems")), 10);
    EXPECT_EQ(std::get<int>(memory->data.at("Bomb")), 3);
}

TEST_F(SettingsTransactionTest, WithoutASaveInsideNothingIsCommitted) {
    SettingsTransaction tx;
    Settings::SetInt("Level.001.StarsCount", 2);  // written without a flush
    EXPECT_TRUE(tx.Commit());
    EXPECT_EQ(memory->commits, 0);
    EXPECT_TRUE(Settings::Store().dirty());
    EXPECT_TRUE(tx.Commit()) << "a second end does nothing";
    EXPECT_EQ(memory->commits, 0);
}

// A backend whose commits fail, or one that is only read.
class RefusingBackend : public SettingsBackend {
  public:
    explicit RefusingBackend(BackendState s) : state(s) {}
    std::map<std::string, SettingValue> LoadAll() override { return {}; }
    bool Commit(const std::vector<SettingChange>&, bool) override { return false; }
    std::string Describe() const override { return "refusing"; }
    BackendState State() const override { return state; }
    BackendState state;
};

TEST_F(SettingsTransactionTest, TheEndTellsWhetherTheSaveWentThroughAndTheChangesStayPending) {
    for (BackendState s : {BackendState::Failing, BackendState::ReadOnly}) {
        Settings::Use(std::make_unique<RefusingBackend>(s));
        SettingsTransaction tx;
        Settings::SetInt("Gems", 1);
        // Inside, a save answers whether this run can save at all: a store failing for now
        // saves later, a read-only one never.
        EXPECT_EQ(Settings::Save(), s == BackendState::Failing);
        EXPECT_EQ(Settings::CanSave(), s == BackendState::Failing);
        EXPECT_FALSE(tx.Commit());
        EXPECT_TRUE(Settings::Store().dirty());
        EXPECT_EQ(Settings::GetInt("Gems"), 1);
    }
}

}  // namespace
}  // namespace mirlobo
