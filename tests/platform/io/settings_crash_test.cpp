// The settings file under abrupt process death and a full disk. Children are forked so
// the kill and the file size limit never touch the test program itself.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/core/log.h"
#include "platform/io/settings_store.h"
#include "tests/platform/io/temp_dir.h"

namespace mirlobo {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// What one generation g of the child's saves holds.
std::string TextOf(int g) {
    return "generation " + std::to_string(g) + std::string(g % 700, '.');
}

// Writes generation after generation, reporting each one that Save() confirmed; between
// saves it leaves bogus values pending that the next generation overwrites.
[[noreturn]] void RunWriter(const std::string& path, int reportFd) {
    Log::SetMinLevel(LogLevel::Off);
    SettingsStore s(OpenSqliteBackend(path));
    int g = s.GetInt("gen", 0);
    for (int round = 0; round < 200000; ++round) {
        ++g;
        s.SetInt("gen", g);
        s.SetString("text", TextOf(g));
        s.SetFloat("half", g * 0.5f);
        s.SetInt("tripled", g * 3);
        if (g % 2)
            s.SetInt("odd", g);
        else
            s.DeleteKey("odd");
        // A batch of rows so that one transaction spans several pages.
        for (int k = 0; k < 20; ++k) s.SetInt("row" + std::to_string(k), g + k);
        if (!s.Save()) _exit(3);
        if (write(reportFd, &g, sizeof g) != static_cast<ssize_t>(sizeof g)) _exit(4);
        s.SetInt("gen", -1);
        s.SetString("text", "unsaved");
        s.SetInt("row7", -1);
        s.DeleteKey("tripled");
    }
    _exit(0);
}

// Checks that the stored values all belong to one generation; returns it (0 when empty).
int StoredGeneration(const std::string& path) {
    SettingsStore s(OpenSqliteBackend(path));
    int g = s.GetInt("gen", 0);
    if (g == 0) {
        EXPECT_FALSE(s.HasKey("text"));
        return 0;
    }
    EXPECT_GT(g, 0);
    EXPECT_EQ(s.GetString("text"), TextOf(g));
    EXPECT_EQ(s.GetFloat("half"), g * 0.5f);
    EXPECT_EQ(s.GetInt("tripled"), g * 3);
    if (g % 2)
        EXPECT_EQ(s.GetInt("odd"), g);
    else
        EXPECT_FALSE(s.HasKey("odd"));
    for (int k = 0; k < 20; ++k) EXPECT_EQ(s.GetInt("row" + std::to_string(k)), g + k) << k;
    return g;
}

TEST(SqliteSettingsCrash, KilledWriterLeavesTheLastSaveWhole) {
    TempDir dir;
    const std::string path = (dir / "settings.db").string();
    int stored = 0;
    int progress = 0;
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE("kill #" + std::to_string(i));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            RunWriter(path, fds[1]);
        }
        close(fds[1]);
        int reported = stored, g = 0;
        // Varied moments: every fourth kill during the open; the others wait until the
        // writer has reported its first save (however slow the machine), then strike in
        // the middle of later saves.
        const bool duringOpen = i % 4 == 0;
        if (!duringOpen && read(fds[0], &g, sizeof g) == static_cast<ssize_t>(sizeof g)) reported = g;
        usleep(static_cast<useconds_t>((i * 7919) % 25000 + (duringOpen ? 0 : 2000)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status)) << "writer ended on its own, code " << WEXITSTATUS(status);
        while (read(fds[0], &g, sizeof g) == static_cast<ssize_t>(sizeof g)) reported = g;
        close(fds[0]);
        int now = StoredGeneration(path);
        // Every reported save is there; at most one more committed but not yet reported.
        EXPECT_GE(now, reported);
        EXPECT_LE(now, reported + 1);
        EXPECT_GE(now, stored);
        progress += now > stored;
        stored = now;
    }
    EXPECT_GT(progress, 10) << "the writer hardly ever got to save";
    for (auto& e : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(e.path().filename().string().starts_with("settings.db.corrupt-")) << e.path();
}

TEST(SqliteSettingsCrash, FullDiskFailsTheSaveAndKeepsTheOldValues) {
    TempDir dir;
    const std::string path = (dir / "settings.db").string();
    {
        SettingsStore s(OpenSqliteBackend(path));
        s.SetString("old", "kept");
        ASSERT_TRUE(s.Save());
    }
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The file size limit stands in for a full disk: writes past it fail with EFBIG.
        signal(SIGXFSZ, SIG_IGN);
        LogCapture log;
        SettingsStore s(OpenSqliteBackend(path));
        rlimit lim{static_cast<rlim_t>(fs::file_size(path)), RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(10);
        s.SetString("old", "replaced");
        for (int k = 0; k < 2000; ++k) s.SetString("big" + std::to_string(k), std::string(200, 'z'));
        if (s.Save()) _exit(11);
        if (!log.Contains(path, LogLevel::Error)) _exit(12);
        if (!s.dirty() || s.GetString("old") != "replaced") _exit(13);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 limit, 11 saved anyway, 12 no log line, 13 changes lost";
    SettingsStore s(OpenSqliteBackend(path));
    EXPECT_EQ(s.GetString("old"), "kept");
    EXPECT_FALSE(s.HasKey("big0"));
}

// A process under a small file size limit (ulimit -f) is not killed when the journal grows
// past it: the save fails as on a full disk, with one log line, the values stay in memory,
// and they are saved once the limit allows it again.
TEST(SqliteSettingsCrash, TheFileSizeLimitFailsTheSaveInsteadOfKillingTheGame) {
    TempDir dir;
    const std::string path = (dir / "settings.db").string();
    {
        SettingsStore s(OpenSqliteBackend(path));
        s.SetString("old", "kept");
        ASSERT_TRUE(s.Save());
    }
    std::fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // As a game started from a shell: the signal kills unless the game itself says otherwise.
        signal(SIGXFSZ, SIG_DFL);
        rlimit lim{};
        if (getrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(10);
        const rlim_t hard = lim.rlim_max;
        lim.rlim_cur = 64 * 1024;
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(10);
        LogCapture log;
        SettingsStore s(OpenSqliteBackend(path));
        // Saves of a few rows at a time, as the game makes them, until the journal is past the limit.
        bool failed = false;
        for (int round = 0; round < 200 && !failed; ++round) {
            for (int k = 0; k < 20; ++k)
                s.SetString("big" + std::to_string(round * 20 + k), std::string(300, 'a' + k));
            failed = !s.Save();
        }
        if (!failed) _exit(11);
        if (log.Count(path, LogLevel::Error) != 1 || !log.Contains("file size limit")) _exit(12);
        if (!s.dirty() || s.GetString("big0").empty()) _exit(13);
        // Another save while the limit holds says nothing more.
        s.SetInt("after", 1);
        if (s.Save() || log.Count(path, LogLevel::Error) != 1) _exit(14);
        // Room again: everything kept in memory is saved.
        lim.rlim_cur = hard;
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(10);
        if (!s.Save() || !log.Contains("saving works again", LogLevel::Info)) _exit(15);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 limit, 11 never failed, 12 not one log line, 13 changes lost, "
                                         "14 a second line, 15 not saved once there was room";
    SettingsStore s(OpenSqliteBackend(path));
    EXPECT_EQ(s.GetString("old"), "kept");
    EXPECT_EQ(s.GetInt("after"), 1);
    EXPECT_EQ(s.GetString("big0"), std::string(300, 'a'));
}

}  // namespace
}  // namespace mirlobo
