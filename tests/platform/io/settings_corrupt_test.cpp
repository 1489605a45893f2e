// Store files that are not a settings database are moved aside and a fresh store starts.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <random>

#include "platform/core/log.h"
#include "platform/io/settings_store.h"
#include "tests/platform/io/temp_dir.h"

namespace mirlobo {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Works on the file through SQLite directly, past the store, so a case can build tables and rows
// of its own choosing. Opening creates the file when it is missing. A failed ASSERT leaves only
// this helper, not the test that called it.
void Sql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // The message stays null when the statement succeeds, and sqlite3_free accepts null, so no
    // branch is needed.
    sqlite3_free(err);
    sqlite3_close(db);
}

// A real settings file with enough rows to span many pages.
void MakeGoodStore(const fs::path& file) {
    SettingsStore s(OpenSqliteBackend(file.string()));
    // The values alone come to 400 * 100 = 40000 bytes, more than nine pages of 4096. The letter
    // cycles with i, so key27 holds a hundred times 'b'.
    for (int i = 0; i < 400; ++i) s.SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
    ASSERT_TRUE(s.Save());
}

std::string RandomBytes(size_t n, unsigned seed) {
    // The same seed gives the same bytes on every run, so a failing case can be repeated.
    std::mt19937 g(seed);
    std::string b(n, '\0');
    for (auto& c : b) c = static_cast<char>(g());
    return b;
}

std::string PngFile() {
    using namespace std::string_literals;
    std::string b = "\x89PNG\r\n\x1a\n"s;
    // The s suffix matters here: appended as a plain C string, this piece would end at its leading
    // NUL and add nothing.
    b += "\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0\x1f\xf3\xff\x61"s;
    b += RandomBytes(300, 7);
    b += "\0\0\0\0IEND\xae\x42\x60\x82"s;
    return b;
}

// The name labels failures through SCOPED_TRACE; make must leave the damaged file at the path it
// is given, where nothing exists beforehand.
struct CorruptCase {
    const char* name;
    std::function<void(const fs::path&)> make;
};

const CorruptCase kCases[] = {
    {"random bytes", [](const fs::path& f) { WriteBytes(f, RandomBytes(4096, 1)); }},
    {"png picture", [](const fs::path& f) { WriteBytes(f, PngFile()); }},
    {"zero bytes", [](const fs::path& f) { WriteBytes(f, std::string(8192, '\0')); }},
    {"short text", [](const fs::path& f) { WriteBytes(f, "not a database\n"); }},
    {"database header only",
     [](const fs::path& f) {
         MakeGoodStore(f);
         // ReadBytes finishes before WriteBytes opens and truncates the same file. SQLite's header
         // is 100 bytes long, so 60 keep its opening text but cut the header short.
         WriteBytes(f, ReadBytes(f).substr(0, 60));
     }},
    {"truncated database",
     [](const fs::path& f) {
         MakeGoodStore(f);
         std::string b = ReadBytes(f);
         WriteBytes(f, b.substr(0, b.size() / 2));
     }},
    {"overwritten page",
     [](const fs::path& f) {
         MakeGoodStore(f);
         std::string b = ReadBytes(f);
         // Keeps the loop below inside the string. On failure only this lambda returns, leaving
         // the good file as it was.
         ASSERT_GT(b.size(), 3 * 4096u);
         // Offsets 4096 to 8191 are the second page when pages are 4096 bytes. The first page,
         // with the header, stays intact, so looking at the header alone does not reveal this
         // damage.
         for (size_t i = 4096; i < 2 * 4096; ++i) b[i] = '\xff';
         WriteBytes(f, b);
     }},
    {"settings table of the wrong shape", [](const fs::path& f) { Sql(f, "CREATE TABLE settings(a, b);"); }},
    {"settings key not the primary key",
     [](const fs::path& f) { Sql(f, "CREATE TABLE settings(key TEXT, kind INTEGER, value);"); }},
    {"another program's database",
     [](const fs::path& f) { Sql(f, "CREATE TABLE photos(id INTEGER PRIMARY KEY, data BLOB);"); }},
    {"row of unknown kind",
     [](const fs::path& f) {
         MakeGoodStore(f);
         // The rest of the file is good, so this single row has to be enough to have it moved
         // aside.
         Sql(f, "INSERT INTO settings VALUES('bad', 7, 1);");
     }},
    // Found by the store_open fuzz target: a key changed in the table but not in its index.
    // The quick check passes it; the first save then damages it for good and the next start
    // moved the saved progress aside.
    {"key index that disagrees with its table",
     [](const fs::path& f) { fs::copy_file(MIRLOBO_FIXTURES "/settings/key_index_disagrees.db", f); }},
    {"value not of its kind",
     [](const fs::path& f) {
         MakeGoodStore(f);
         Sql(f, "INSERT INTO settings VALUES('bad', 0, 'text');");
     }},
};

// Runs three steps on each case: damage the file, open a store on it and save one value, then open
// it again to see that the replacement is an ordinary store.
TEST(SqliteSettingsCorrupt, EachKindIsMovedAsideAndAFreshStoreWorks) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new folder per case keeps earlier moved files out of the count, and copy_file needs a
        // target that does not exist yet.
        TempDir dir;
        fs::path file = dir / "settings.db";
        c.make(file);
        // The case maker may have left a journal behind; only the main file is compared.
        std::string original = ReadBytes(file);
        {
            LogCapture log;
            SettingsStore s(OpenSqliteBackend(file.string()));
            // MakeGoodStore writes key1 and two cases insert bad, so finding either would mean
            // that old rows were carried over.
            EXPECT_FALSE(s.HasKey("key1"));
            EXPECT_FALSE(s.HasKey("bad"));
            // One line naming both the file and where it went.
            std::vector<fs::path> aside;
            // Files ending in -wal and -shm are SQLite's companions to a database; they may sit
            // beside the moved file and must not count as a second one.
            for (auto& e : fs::directory_iterator(dir.path()))
                if (e.path().filename().string().starts_with("settings.db.corrupt-") &&
                    !e.path().string().ends_with("-wal") && !e.path().string().ends_with("-shm"))
                    aside.push_back(e.path());
            ASSERT_EQ(aside.size(), 1u);
            // Comparing inside EXPECT_TRUE keeps kilobytes of binary data out of the failure
            // message.
            EXPECT_TRUE(ReadBytes(aside[0]) == original) << "moved file differs from the original";
            EXPECT_EQ(log.Count(file.string(), LogLevel::Warning), 1);
            EXPECT_EQ(log.Count(aside[0].string(), LogLevel::Warning), 1);
            s.SetInt("fresh", 1);
            EXPECT_TRUE(s.Save());
        }
        LogCapture log;
        SettingsStore again(OpenSqliteBackend(file.string()));
        EXPECT_EQ(again.GetInt("fresh"), 1);
        // The single row is "fresh", so nothing from the damaged file is left in the new one.
        EXPECT_EQ(OpenSqliteBackend(file.string())->LoadAll().size(), 1u);
        EXPECT_EQ(log.Count("", LogLevel::Warning), 0);
    }
}

// A number that does not fit its kind (an integer beyond 32 bits, a real beyond a float's
// range), as an edited file may hold: that key alone is reset, with one line naming it, and
// every other value is read. The row goes from the file, so the next start says nothing.
TEST(SqliteSettingsCorrupt, ANumberThatDoesNotFitResetsItsKeyAlone) {
    struct Case {
        int kind;  // 0 integer, 1 real
        const char* value;
    } cases[] = {
        {0, "2147483648"}, {0, "-2147483649"}, {0, "9223372036854775807"}, {1, "1e300"}, {1, "-1e39"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TempDir dir;
        fs::path file = dir / "settings.db";
        MakeGoodStore(file);
        Sql(file, "INSERT INTO settings VALUES('Gems', " + std::to_string(c.kind) + ", " + c.value + ");");
        {
            LogCapture log;
            SettingsStore s(OpenSqliteBackend(file.string()));
            EXPECT_FALSE(s.HasKey("Gems"));
            EXPECT_EQ(s.GetInt("Gems", 7), 7);
            EXPECT_EQ(s.GetString("key1"), std::string(100, 'b')) << "the other values are read";
            EXPECT_EQ(s.values().size(), 400u);
            EXPECT_EQ(log.Count("\"Gems\"", LogLevel::Warning), 1);
            EXPECT_EQ(log.Count("", LogLevel::Warning), 1);
            for (auto& e : fs::directory_iterator(dir.path()))
                EXPECT_FALSE(e.path().filename().string().starts_with("settings.db.corrupt-")) << e.path();
        }
        LogCapture log;
        SettingsStore again(OpenSqliteBackend(file.string()));
        EXPECT_EQ(again.values().size(), 400u);
        EXPECT_EQ(log.Count("", LogLevel::Warning), 0) << "the reset key is gone from the file";
    }
}

TEST(SqliteSettingsCorrupt, RepeatedDamageGetsDistinctNames) {
    TempDir dir;
    fs::path file = dir / "settings.db";
    std::vector<std::string> contents;
    for (int i = 0; i < 3; ++i) {
        // Seeds 100, 101 and 102 give three different contents, so a copy that overwrote an
        // earlier one would show up as a missing entry.
        contents.push_back(RandomBytes(2048, 100 + i));
        WriteBytes(file, contents.back());
        // Opening alone must move the file. The returned backend is a temporary, gone before the
        // next round writes to the same path.
        OpenSqliteBackend(file.string());
    }
    std::vector<std::string> found;
    for (auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().starts_with("settings.db.corrupt-"))
            found.push_back(ReadBytes(e.path()));
    // Directory iteration has no fixed order, so both lists are sorted before they are compared.
    std::sort(found.begin(), found.end());
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(found, contents);
}

// SQLite takes a file of zero length for a new database, so this one must be used in place, with
// no warning and no moved copy.
TEST(SqliteSettingsCorrupt, EmptyFileIsAFreshStoreNotDamage) {
    TempDir dir;
    fs::path file = dir / "settings.db";
    WriteBytes(file, "");
    LogCapture log;
    {
        SettingsStore s(OpenSqliteBackend(file.string()));
        s.SetString("k", "v");
        EXPECT_TRUE(s.Save());
    }
    EXPECT_EQ(log.Count("", LogLevel::Warning), 0);
    EXPECT_EQ(SettingsStore(OpenSqliteBackend(file.string())).GetString("k"), "v");
    for (auto& e : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(e.path().filename().string().starts_with("settings.db.corrupt-")) << e.path();
}

}  // namespace
}  // namespace mirlobo
