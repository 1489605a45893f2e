// The data folder: override, $XDG_DATA_HOME, $HOME, and creating it.
#include "platform/io/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>

#include "platform/core/log.h"
#include "tests/platform/io/temp_dir.h"

namespace mirlobo {
namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for the life of the object.
class EnvVar {
  public:
    // The old value is copied before the change, because setenv or unsetenv may invalidate the
    // pointer getenv returned. A null value removes the variable, while "" sets it to empty; the
    // tests need both cases.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // A variable that did not exist before is removed again, not left behind as an empty one.
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Only the pointer is kept and the destructor uses it again, so the name must outlive the
    // object; the callers here pass string literals.
    const char* name_;
    std::optional<std::string> old_;
};

class DataDirTest : public ::testing::Test {
  protected:
    // The override outlives a test, so it is cleared here; an empty path means there is none.
    void TearDown() override { SetDataDirOverride({}); }
};

TEST_F(DataDirTest, ChoosesOverrideThenXdgThenHome) {
    struct Case {
        const char* override;
        const char* xdg;
        const char* home;
        const char* want;
    };
    // An override is used as it stands, while the other two sources get mirlobo appended. An XDG
    // value that is unset, empty or relative is passed over in favour of HOME.
    const Case cases[] = {
        {"/opt/save", "/xdg", "/home/u", "/opt/save"},
        {nullptr, "/xdg", "/home/u", "/xdg/mirlobo"},
        {nullptr, nullptr, "/home/u", "/home/u/.local/share/mirlobo"},
        {nullptr, "", "/home/u", "/home/u/.local/share/mirlobo"},
        {nullptr, "relative/xdg", "/home/u", "/home/u/.local/share/mirlobo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("override=") + (c.override ? c.override : "-") +
                     " xdg=" + (c.xdg ? c.xdg : "-"));
        // Both guards end with the loop body, so each case starts from the real environment.
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        SetDataDirOverride(c.override ? fs::path(c.override) : fs::path());
        EXPECT_EQ(DataDir(), fs::path(c.want));
        EXPECT_EQ(SettingsFilePath(), fs::path(c.want) / "settings.db");
    }
}

// The log's folder follows the same rules with $XDG_STATE_HOME.
TEST_F(DataDirTest, StateFolderIsXdgStateThenHome) {
    const struct {
        const char* xdg;
        const char* home;
        const char* want;
    } cases[] = {
        {"/xdg", "/home/u", "/xdg/mirlobo"},
        {nullptr, "/home/u", "/home/u/.local/state/mirlobo"},
        {"", "/home/u", "/home/u/.local/state/mirlobo"},
        {"relative/xdg", "/home/u", "/home/u/.local/state/mirlobo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("xdg=") + (c.xdg ? c.xdg : "-"));
        EnvVar xdg("XDG_STATE_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(StateDir(), fs::path(c.want));
        EXPECT_EQ(DefaultLogFile(), fs::path(c.want) / "mirlobo.log");
    }
}

TEST_F(DataDirTest, EnsureCreatesNestedFolders) {
    testing::TempDir tmp;
    // The temporary path lasts until this statement ends, which is enough because setenv copies
    // the value.
    EnvVar xdg("XDG_DATA_HOME", (tmp / "x" / "y").c_str());
    ASSERT_TRUE(EnsureDataDir());
    EXPECT_TRUE(fs::is_directory(tmp / "x" / "y" / "mirlobo"));
    EXPECT_TRUE(EnsureDataDir());  // already there
}

TEST_F(DataDirTest, EnsureFailsWithALineWhenAFileIsInTheWay) {
    testing::TempDir tmp;
    struct Case {
        const char* name;
        fs::path dir;
    };
    testing::WriteBytes(tmp / "file", "x");
    // One plain file blocks both cases: first as the data folder itself, then as the parent of a
    // folder that would have to be created.
    const Case cases[] = {
        {"the folder itself is a file", tmp / "file"},
        {"a parent is a file", tmp / "file" / "sub"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetDataDirOverride(c.dir);
        LogCapture log;
        EXPECT_FALSE(EnsureDataDir());
        EXPECT_TRUE(log.Contains(c.dir.string(), LogLevel::Error));
    }
}

TEST(LockFileTest, OneHolderAtATimeAndTheOtherLearnsWho) {
    testing::TempDir tmp;
    fs::path file = tmp / "settings.db.lock";
    // Both locks live in one process, so the second must be refused even though the holder is the
    // same process. That is also why the message is expected to carry this test's own process id.
    LockFile first, second;
    std::string why;
    ASSERT_EQ(first.TryLock(file, why), LockFile::Result::Held) << why;
    EXPECT_EQ(second.TryLock(file, why), LockFile::Result::Busy);
    EXPECT_NE(why.find("process " + std::to_string(getpid())), std::string::npos) << why;
    EXPECT_FALSE(second.held());
    first.Release();
    // The same object that was refused can try again once the holder lets go.
    EXPECT_EQ(second.TryLock(file, why), LockFile::Result::Held) << why;
    // A folder in the lock file's place cannot be locked.
    fs::create_directory(tmp / "dir.lock");
    LockFile third;
    // Failed is kept apart from Busy: here nobody holds the lock, the path just cannot be used as
    // one.
    EXPECT_EQ(third.TryLock(tmp / "dir.lock", why), LockFile::Result::Failed);
    EXPECT_NE(why.find((tmp / "dir.lock").string()), std::string::npos) << why;
}

}  // namespace
}  // namespace mirlobo
