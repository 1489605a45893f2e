// The settings file when it cannot be used, can only be read, or is used by another
// process: the game plays on, reads what it can, and says each trouble once.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/core/log.h"
#include "platform/io/settings_store.h"
#include "tests/platform/io/temp_dir.h"

namespace mirlobo {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;

constexpr uid_t kNobody = 65534;
// Exit code of a child that could not give up root.
constexpr int kStillRoot = 77;

// Runs check in a child process in which file permissions count: as root the child
// becomes the user nobody first, as root passes every permission check. Empty when the
// check passed; otherwise what it reported. Sets skipped when root could not be given up.
std::string InChildWithPermissions(const std::function<std::string()>& check, bool& skipped) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(kStillRoot);
        std::string failure = check();
        if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
        std::fflush(nullptr);
        _exit(failure.empty() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return "waitpid failed";
    skipped = WIFEXITED(status) && WEXITSTATUS(status) == kStillRoot;
    if (skipped || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) return {};
    return "the child failed (its message is above), status " + std::to_string(status);
}

// Hands the folder and everything in it to the user the child runs as, the way a
// player's own data folder is theirs.
void GiveToChildUser(const fs::path& top) {
    if (geteuid() != 0) return;
    // The temporary folder is made private; the child must be able to walk into it.
    fs::permissions(top, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    for (auto& e : fs::recursive_directory_iterator(top))
        ASSERT_EQ(lchown(e.path().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(lchown(top.c_str(), kNobody, kNobody), 0);
}

void MakeStore(const fs::path& file) {
    SettingsStore s(OpenSqliteBackend(file.string()));
    s.SetInt("Gems", 37);
    s.SetInt("Level.004.StarsCount", 3);
    s.SetFloat("RestLifeTimer", 12.5f);
    s.SetString("DateOfExit", "2026-12-24 10:00:00");
    ASSERT_TRUE(s.Save());
}

// Empty when the store holds what MakeStore wrote.
std::string CheckStoredValues(const SettingsStore& s) {
    if (s.GetInt("Gems") != 37 || s.GetInt("Level.004.StarsCount") != 3 ||
        s.GetFloat("RestLifeTimer") != 12.5f || s.GetString("DateOfExit") != "2026-12-24 10:00:00")
        return "the saved values were not read (Gems " + std::to_string(s.GetInt("Gems")) + ")";
    return {};
}

std::string LinesOf(const LogCapture& log) {
    std::string all;
    for (auto& l : log.lines()) all += "\n  " + l.text;
    return all;
}

// A path the store cannot use, and how it is mended again.
struct Unusable {
    const char* name;
    bool needsPermissions;  // only a process without root is stopped by it
    std::function<void(const fs::path& file)> spoil;
    std::function<void(const fs::path& file)> mend;
};

const Unusable kUnusable[] = {
    {"a folder in the file's place", false, [](const fs::path& f) { fs::create_directories(f / "inside"); },
     [](const fs::path& f) { fs::remove_all(f); }},
    {"a named pipe in the file's place", false,
     [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); },
     [](const fs::path& f) { fs::remove(f); }},
    {"a file without read or write permission", true,
     [](const fs::path& f) {
         MakeStore(f);
         fs::permissions(f, fs::perms::none);
     },
     [](const fs::path& f) { fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write); }},
    {"a folder that cannot be entered", true,
     [](const fs::path& f) { fs::permissions(f.parent_path(), fs::perms::none); },
     [](const fs::path& f) { fs::permissions(f.parent_path(), fs::perms::owner_all); }},
};

// Saves five times into an unusable store, mends it, saves again: one line for the
// trouble, one when saving works again. Empty when all went as it should.
std::string SaveThroughTrouble(const Unusable& c, const fs::path& file) {
    LogCapture log;
    SettingsStore s(OpenSqliteBackend(file.string()));
    for (int round = 1; round <= 5; ++round) {
        s.SetInt("round", round);
        if (s.Save()) return "round " + std::to_string(round) + " was saved into an unusable file";
    }
    if (s.GetInt("round") != 5) return "the values in memory were lost";
    if (log.Count("", LogLevel::Error) != 1 || !log.Contains(file.string(), LogLevel::Error))
        return "not one error line naming the file:" + LinesOf(log);
    c.mend(file);
    if (!s.Save()) return "the save after mending failed:" + LinesOf(log);
    s.SetInt("after", 1);
    if (!s.Save()) return "the second save after mending failed:" + LinesOf(log);
    if (log.Count("saving works again") != 1 || log.lines().size() != 2)
        return "not one line for the trouble and one for the mend:" + LinesOf(log);
    SettingsStore again(OpenSqliteBackend(file.string()));
    if (again.GetInt("round") != 5 || again.GetInt("after") != 1)
        return "the values saved after mending are not there";
    return {};
}

TEST(SqliteSettingsAccess, UnusableFileIsReportedOnceAndOnceMoreWhenSavingWorksAgain) {
    for (const auto& c : kUnusable) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::path file = dir / "data" / "settings.db";
        fs::create_directories(file.parent_path());
        if (!c.needsPermissions) {
            c.spoil(file);
            EXPECT_EQ(SaveThroughTrouble(c, file), "");
            continue;
        }
        GiveToChildUser(dir.path());
        bool skipped = false;
        EXPECT_EQ(InChildWithPermissions(
                      [&] {
                          c.spoil(file);
                          return SaveThroughTrouble(c, file);
                      },
                      skipped),
                  "");
        if (skipped) GTEST_SKIP() << "cannot run a process without root here for: " << c.name;
    }
}

// Leaves a save in the journal (-wal) that is not in the main file yet, and removes the
// journal's index (-shm), as a crash followed by a clean-up might.
void LeaveJournalWithoutIndex(const fs::path& file) {
    MakeStore(file);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "UPDATE settings SET value = 99 WHERE key = 'Gems'", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(fs::exists(file.string() + "-wal"));
    fs::remove(file.string() + "-shm");
}

// A store that can be read but not written.
struct ReadOnlyCase {
    const char* name;
    std::function<void(const fs::path& file)> make;  // nullptr: no store
    std::function<void(const fs::path& file)> protect;
    std::function<void(const fs::path& file)> unprotect;
};

void ProtectFolder(const fs::path& f) {
    fs::permissions(f.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
}
void UnprotectFolder(const fs::path& f) {
    fs::permissions(f.parent_path(), fs::perms::owner_all);
}

const ReadOnlyCase kReadOnly[] = {
    {"read-only folder", MakeStore, ProtectFolder, UnprotectFolder},
    {"read-only file", MakeStore, [](const fs::path& f) { fs::permissions(f, fs::perms::owner_read); },
     [](const fs::path& f) { fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write); }},
    {"read-only folder without a store", nullptr, ProtectFolder, UnprotectFolder},
    // The main file alone is read then: the last save is missing, the older ones are there.
    {"read-only folder with a journal but no index", LeaveJournalWithoutIndex, ProtectFolder,
     UnprotectFolder},
};

// Opens a protected store: it reads the values, says once that nothing is saved, and
// every save after that fails without a line.
std::string ReadWithoutSaving(const ReadOnlyCase& c, const fs::path& file) {
    LogCapture log;
    SettingsStore s(OpenSqliteBackend(file.string()));
    if (std::string bad = c.make ? CheckStoredValues(s) : std::string(); !bad.empty())
        return bad + LinesOf(log);
    for (int round = 1; round <= 4; ++round) {
        s.SetInt("Gems", round);
        if (s.Save()) return "a save went through";
    }
    if (s.GetInt("Gems") != 4) return "the values in memory were lost";
    if (log.lines().size() != 1 || log.Count("nothing will be saved", LogLevel::Warning) != 1 ||
        log.Count("", LogLevel::Error) != 0)
        return "not one warning that nothing will be saved:" + LinesOf(log);
    return {};
}

TEST(SqliteSettingsAccess, ReadOnlyFolderOrFileIsReadAndNothingIsSaved) {
    for (const auto& c : kReadOnly) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::path file = dir / "data" / "settings.db";
        fs::create_directories(file.parent_path());
        if (c.make) c.make(file);
        std::string before = c.make ? ReadBytes(file) : "";
        GiveToChildUser(dir.path());
        bool skipped = false;
        EXPECT_EQ(InChildWithPermissions(
                      [&] {
                          c.protect(file);
                          std::string failure = ReadWithoutSaving(c, file);
                          c.unprotect(file);
                          return failure;
                      },
                      skipped),
                  "");
        if (skipped) GTEST_SKIP() << "cannot run a process without root here for: " << c.name;
        EXPECT_EQ(fs::exists(file), c.make != nullptr);
        if (c.make) {
            EXPECT_TRUE(ReadBytes(file) == before) << "the store file was written";
        }
    }
}

// Read-only access asked for outright: what a root process can test without permissions.
TEST(SqliteSettingsAccess, ReadOnlyAccessReadsAndWritesNothing) {
    TempDir dir;
    fs::path file = dir / "settings.db";
    MakeStore(file);
    std::string before = ReadBytes(file);
    {
        LogCapture log;
        SettingsStore s(OpenSqliteBackend(file.string(), StoreAccess::ReadOnly));
        EXPECT_EQ(CheckStoredValues(s), "");
        EXPECT_EQ(s.backend().State(), BackendState::ReadOnly);
        s.SetInt("Gems", 1);
        EXPECT_FALSE(s.Save());
        EXPECT_FALSE(s.Save());
        EXPECT_EQ(log.Count("nothing will be saved", LogLevel::Warning), 1) << LinesOf(log);
        EXPECT_EQ(log.lines().size(), 1u) << LinesOf(log);
    }
    EXPECT_TRUE(ReadBytes(file) == before);
    // A missing file is an empty store, and stays missing.
    fs::path missing = dir / "missing.db";
    SettingsStore s(OpenSqliteBackend(missing.string(), StoreAccess::ReadOnly));
    EXPECT_FALSE(s.HasKey("Gems"));
    s.SetInt("Gems", 1);
    EXPECT_FALSE(s.Save());
    EXPECT_FALSE(fs::exists(missing));
}

// Holds a write transaction on the file, as a process in the middle of a save does.
class WriterInTransaction {
  public:
    explicit WriterInTransaction(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~WriterInTransaction() {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }

  private:
    sqlite3* db_ = nullptr;
};

TEST(SqliteSettingsAccess, SecondStoreOnAFileOnlyReadsIt) {
    TempDir dir;
    fs::path file = dir / "settings.db";
    MakeStore(file);
    SettingsStore first(OpenSqliteBackend(file.string()));
    LogCapture log;
    {
        SettingsStore second(OpenSqliteBackend(file.string()));
        EXPECT_EQ(CheckStoredValues(second), "");
        for (int round = 1; round <= 3; ++round) {
            second.SetInt("Gems", 1000 + round);
            EXPECT_FALSE(second.Save());
        }
        // While the first one is inside a save, the second does not wait for it: it never
        // starts a transaction, so it never meets the busy file.
        {
            WriterInTransaction busy(file);
            second.SetInt("Gems", 2000);
            EXPECT_FALSE(second.Save());
        }
        EXPECT_EQ(second.GetInt("Gems"), 2000);
    }
    EXPECT_EQ(log.lines().size(), 1u) << LinesOf(log);
    EXPECT_EQ(log.Count("another copy", LogLevel::Warning), 1) << LinesOf(log);
    EXPECT_EQ(log.Count("locked"), 0) << LinesOf(log);
    // The first one saves as before, and nothing of the second one's reached the file.
    first.SetInt("Level.005.StarsCount", 2);
    EXPECT_TRUE(first.Save());
    SettingsStore reread(OpenSqliteBackend(file.string(), StoreAccess::ReadOnly));
    EXPECT_EQ(reread.GetInt("Gems"), 37);
    EXPECT_EQ(reread.GetInt("Level.005.StarsCount"), 2);
}

TEST(SqliteSettingsAccess, LockThatCannotBeTakenIsSaidOnceAndTheFileIsStillUsed) {
    TempDir dir;
    fs::path file = dir / "settings.db";
    MakeStore(file);
    // A folder in the lock file's place (the file the first store made is replaced).
    fs::remove(file.string() + ".lock");
    fs::create_directory(file.string() + ".lock");
    LogCapture log;
    {
        SettingsStore s(OpenSqliteBackend(file.string()));
        EXPECT_EQ(CheckStoredValues(s), "");
        for (int round = 1; round <= 3; ++round) {
            s.SetInt("Gems", round);
            EXPECT_TRUE(s.Save());
        }
    }
    EXPECT_EQ(log.lines().size(), 1u) << LinesOf(log);
    EXPECT_EQ(log.Count("without a lock", LogLevel::Warning), 1) << LinesOf(log);
    EXPECT_EQ(SettingsStore(OpenSqliteBackend(file.string())).GetInt("Gems"), 3);
}

// Runs in a child: opens the store and reports through the exit code what it could do.
// 0 only read (naming process holder in its one line), 1 saved, 2 values not read,
// 3 not one line naming the holder.
[[noreturn]] void ChildOpens(const fs::path& file, pid_t holder) {
    LogCapture log;
    SettingsStore s(OpenSqliteBackend(file.string()));
    if (!CheckStoredValues(s).empty()) _exit(2);
    s.SetInt("Gems", 1);
    if (s.Save()) _exit(1);
    if (log.lines().size() != 1 || log.Count("process " + std::to_string(holder), LogLevel::Warning) != 1)
        _exit(3);
    _exit(0);
}

TEST(SqliteSettingsAccess, SecondProcessOnAFolderOnlyReadsIt) {
    TempDir dir;
    fs::path file = dir / "settings.db";
    MakeStore(file);
    SettingsStore first(OpenSqliteBackend(file.string()));
    std::fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) ChildOpens(file, getppid());
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 saved, 2 values not read, 3 not one line naming the holder";
    EXPECT_EQ(SettingsStore(OpenSqliteBackend(file.string(), StoreAccess::ReadOnly)).GetInt("Gems"), 37);
}

TEST(SqliteSettingsAccess, KilledHolderLeavesTheFileFree) {
    TempDir dir;
    fs::path file = dir / "settings.db";
    MakeStore(file);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        SettingsStore held(OpenSqliteBackend(file.string()));
        char ready = held.backend().State() == BackendState::Ready ? 'r' : 'x';
        if (write(fds[1], &ready, 1) != 1) _exit(4);
        for (;;) pause();
    }
    close(fds[1]);
    char ready = 0;
    ASSERT_EQ(read(fds[0], &ready, 1), 1);
    close(fds[0]);
    EXPECT_EQ(ready, 'r');
    {
        SettingsStore whileHeld(OpenSqliteBackend(file.string()));
        EXPECT_EQ(whileHeld.backend().State(), BackendState::ReadOnly);
    }
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    LogCapture log;
    SettingsStore after(OpenSqliteBackend(file.string()));
    EXPECT_EQ(after.backend().State(), BackendState::Ready);
    after.SetInt("Gems", 40);
    EXPECT_TRUE(after.Save());
    EXPECT_EQ(log.lines().size(), 0u) << LinesOf(log);
}

}  // namespace
}  // namespace mirlobo
