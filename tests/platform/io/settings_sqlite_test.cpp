// The SQLite settings file: values, types, pending writes, deletion, odd keys, failures.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <climits>
#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/io/settings_store.h"
#include "tests/platform/io/temp_dir.h"

namespace mirlobo {
namespace {

using testing::TempDir;

// Gives each test its own folder and a path in it. Open() reads the path at the time of the call,
// so a test may point file elsewhere first, and calling it again after the earlier store is gone
// shows what really reached the disk.
class SqliteSettings : public ::testing::Test {
  protected:
    std::unique_ptr<SettingsStore> Open() {
        return std::make_unique<SettingsStore>(OpenSqliteBackend(file.string()));
    }
    TempDir dir;
    // Must stay declared after dir, because members are initialised in order and this one uses
    // dir.
    std::filesystem::path file = dir / "settings.db";
};

// Writes everything through one store and reads it back through a second, so the values must come
// from the file and not from memory.
TEST_F(SqliteSettings, ValuesOfEachKindRoundTripExactly) {
    const int ints[] = {0, 1, -1, 42, INT_MAX, INT_MIN};
    const float floats[] = {0.0f,
                            -0.0f,
                            0.1f,
                            -3.75f,
                            1e-40f,  // subnormal
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    // The explicit length 10 keeps the text behind the NUL: 3 + 1 + 6 characters. Without it the
    // string would end at "nul".
    const std::string strings[] = {"", "plain", std::string(100000, 'x'), std::string("nul\0inside", 10)};
    {
        auto s = Open();
        for (size_t i = 0; i < std::size(ints); ++i) s->SetInt("i" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < std::size(floats); ++i) s->SetFloat("f" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < std::size(strings); ++i) s->SetString("s" + std::to_string(i), strings[i]);
        // NaN stays out of the table because only its being NaN is checked below, not its exact
        // bits.
        s->SetFloat("nan", std::nanf(""));
        ASSERT_TRUE(s->Save());
    }
    auto s = Open();
    // The default 7 is not among the stored numbers, so a lost key cannot pass for a match.
    for (size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(s->GetInt("i" + std::to_string(i), 7), ints[i]) << i;
    for (size_t i = 0; i < std::size(floats); ++i) {
        // Bit for bit, so -0 and subnormals count.
        EXPECT_EQ(std::bit_cast<uint32_t>(s->GetFloat("f" + std::to_string(i), 7.0f)),
                  std::bit_cast<uint32_t>(floats[i]))
            << i;
    }
    for (size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(s->GetString("s" + std::to_string(i), "?"), strings[i]);
    EXPECT_TRUE(std::isnan(s->GetFloat("nan", 1.0f)));
}

// The same three is stored as int, float and text, so any silent conversion between kinds would
// return 3 where the default is expected.
TEST_F(SqliteSettings, TypesPersistAndMismatchedReadsGiveTheDefault) {
    {
        auto s = Open();
        s->SetInt("n", 3);
        s->SetFloat("x", 3.0f);
        s->SetString("t", "3");
        ASSERT_TRUE(s->Save());
    }
    auto s = Open();
    EXPECT_EQ(s->GetInt("n", -1), 3);
    EXPECT_EQ(s->GetFloat("n", -1.5f), -1.5f);
    EXPECT_EQ(s->GetString("n", "def"), "def");
    EXPECT_EQ(s->GetInt("x", -1), -1);
    EXPECT_EQ(s->GetFloat("x", -1.5f), 3.0f);
    EXPECT_EQ(s->GetInt("t", -1), -1);
    EXPECT_EQ(s->GetFloat("t", -1.5f), -1.5f);
    EXPECT_EQ(s->GetString("t", "def"), "3");
    EXPECT_TRUE(s->HasKey("t"));
    EXPECT_FALSE(s->HasKey("missing"));
    // A key rewritten with another kind takes the new kind.
    s->SetString("n", "now text");
    ASSERT_TRUE(s->Save());
    // The new store is opened before the assignment destroys the old one, so both have the file
    // open for a moment.
    s = Open();
    EXPECT_EQ(s->GetInt("n", -1), -1);
    EXPECT_EQ(s->GetString("n"), "now text");
}

TEST_F(SqliteSettings, OnlySavedWritesSurviveAReopen) {
    {
        auto s = Open();
        s->SetInt("saved", 1);
        s->SetString("rewritten", "old");
        ASSERT_TRUE(s->Save());
        // These two changes come after the save and are dropped when the store goes out of scope;
        // destroying a store must not save.
        s->SetInt("unsaved", 2);
        s->SetString("rewritten", "new");
        // Reads see the pending writes before any Save.
        EXPECT_EQ(s->GetInt("unsaved"), 2);
        EXPECT_EQ(s->GetString("rewritten"), "new");
        EXPECT_TRUE(s->dirty());
    }
    auto s = Open();
    EXPECT_EQ(s->GetInt("saved"), 1);
    EXPECT_FALSE(s->HasKey("unsaved"));
    EXPECT_EQ(s->GetString("rewritten"), "old");
    // Loading existing rows does not count as a change.
    EXPECT_FALSE(s->dirty());
}

// Goes through four stores on one file: a saved and an unsaved deletion, an unsaved clear, a saved
// clear followed by a write, and a final look.
TEST_F(SqliteSettings, DeletionsPersistOnlyWhenSaved) {
    {
        auto s = Open();
        for (const char* k : {"a", "b", "c"}) s->SetInt(k, 1);
        ASSERT_TRUE(s->Save());
        s->DeleteKey("b");
        EXPECT_FALSE(s->HasKey("b"));
        ASSERT_TRUE(s->Save());
        s->DeleteKey("a");  // not saved
    }
    {
        auto s = Open();
        EXPECT_TRUE(s->HasKey("a"));
        EXPECT_FALSE(s->HasKey("b"));
        EXPECT_TRUE(s->HasKey("c"));
        // The clear shows in reads at once but is left unsaved, so the next store must still find
        // a and c.
        s->DeleteAll();
        EXPECT_FALSE(s->HasKey("a"));
    }
    {
        auto s = Open();  // DeleteAll without Save changed nothing
        EXPECT_TRUE(s->HasKey("a"));
        EXPECT_TRUE(s->HasKey("c"));
        // The save has to keep this order. If the clear were applied after the write, the key
        // "after" would be wiped with the rest.
        s->DeleteAll();
        s->SetInt("after", 5);  // written after the clear, in the same Save
        ASSERT_TRUE(s->Save());
    }
    auto s = Open();
    EXPECT_FALSE(s->HasKey("a"));
    EXPECT_FALSE(s->HasKey("c"));
    EXPECT_EQ(s->GetInt("after"), 5);
}

// Keys and values with quotes, SQL, placeholders, NUL and line breaks must come back unchanged.
// Pasted into a statement as text, several of them would end the literal early or run as commands.
TEST_F(SqliteSettings, KeysAndValuesAreOnlyData) {
    const std::string odd[] = {
        "",
        "it's",
        "\"double\"",
        "'); DROP TABLE settings; --",
        "\"); DELETE FROM settings; --",
        "a;b;c",
        "line1\nline2\r\n",
        "tab\there",
        "ünïcødé 鍵 🎲",
        "%s%n{}",
        "?1 ?2 :name @x $y",
        std::string("nul\0key", 7),
        std::string(5000, 'k'),
    };
    {
        auto s = Open();
        for (size_t i = 0; i < std::size(odd); ++i) {
            // Each value is the key three places further on, wrapping round the 13 entries: key 0
            // gets entry 3, key 11 gets entry (11 + 3) % 13 = 1. So every odd text is tried both
            // as key and as value.
            s->SetString(odd[i], odd[(i + 3) % std::size(odd)]);
            s->SetInt("idx:" + odd[i], static_cast<int>(i));
        }
        ASSERT_TRUE(s->Save());
        // Entry 3 is the DROP TABLE text, so deletion is tried with a hostile-looking key too.
        s->DeleteKey("idx:" + odd[3]);
        ASSERT_TRUE(s->Save());
    }
    auto s = Open();
    for (size_t i = 0; i < std::size(odd); ++i) {
        EXPECT_EQ(s->GetString(odd[i], "<missing>"), odd[(i + 3) % std::size(odd)]) << "key #" << i;
        if (i == 3)
            EXPECT_FALSE(s->HasKey("idx:" + odd[i]));
        else
            EXPECT_EQ(s->GetInt("idx:" + odd[i], -1), static_cast<int>(i)) << "key #" << i;
    }
    // Nothing else is stored, and the table is intact for further writes.
    s->SetInt("more", 1);
    ASSERT_TRUE(s->Save());
    auto all = OpenSqliteBackend(file.string())->LoadAll();
    // 13 texts and 13 idx keys make 26; one was deleted and "more" was added, which gives 26
    // again.
    EXPECT_EQ(all.size(), 2 * std::size(odd));
}

TEST_F(SqliteSettings, CreatesMissingFolders) {
    // Neither a nor b exists yet, so opening has to create two levels.
    file = dir / "a" / "b" / "settings.db";
    {
        auto s = Open();
        s->SetInt("k", 9);
        ASSERT_TRUE(s->Save());
    }
    EXPECT_EQ(Open()->GetInt("k"), 9);
}

TEST_F(SqliteSettings, UsesWalJournal) {
    { Open(); }
    // WAL mode is recorded in the database file itself, so a plain connection opened after the
    // store is gone still reports it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The text belongs to the statement and is valid only until it is finalized, so the comparison
    // comes first.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST_F(SqliteSettings, SaveToARemovedFileFailsAndKeepsTheChangesPending) {
    auto s = Open();
    s->SetInt("before", 1);
    ASSERT_TRUE(s->Save());
    // On POSIX systems an open file can still be written after its name is removed. Such a write
    // would vanish on close, so Save() must report failure here.
    std::filesystem::remove(file);
    s->SetInt("k", 2);
    LogCapture log;
    EXPECT_FALSE(s->Save());
    EXPECT_TRUE(log.Contains(file.string(), LogLevel::Error));
    EXPECT_TRUE(s->dirty());
    EXPECT_EQ(s->GetInt("k"), 2);
}

// The parent of the settings path is an ordinary file, so no folder can be made there. Opening
// still returns a store that holds values in memory, while its saves fail.
TEST_F(SqliteSettings, FolderThatCannotBeMadeGivesAStoreThatReportsFailure) {
    testing::WriteBytes(dir / "blocker", "a file, not a folder");
    file = dir / "blocker" / "settings.db";
    // Must exist before Open(), since the error is expected during the open itself.
    LogCapture log;
    auto s = Open();
    EXPECT_TRUE(log.Contains((dir / "blocker").string(), LogLevel::Error));
    s->SetInt("k", 1);
    EXPECT_FALSE(s->Save());
    EXPECT_EQ(s->GetInt("k"), 1);
    EXPECT_TRUE(s->dirty());
}

}  // namespace
}  // namespace mirlobo
