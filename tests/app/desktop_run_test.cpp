// The program as a desktop starts it: the log file in the state folder, the manual page, and
// the failures that end a run at once with one line (no assets, no display); the default
// window fits the display.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/options.h"
#include "tests/support/child_program.h"

namespace mirlobo {
namespace {

namespace fs = std::filesystem;
using mirlobo::testing::RunGame;
using mirlobo::testing::RunShell;

std::string Read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// A folder of this test's own, removed at its end.
class DesktopRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("mirlobo_desktop_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string At(const std::string& name) const { return (dir / name).string(); }
    fs::path dir;
};

// The width and height of a PNG file (its IHDR chunk), 0 x 0 when it is none.
std::pair<int, int> PngSize(const fs::path& file) {
    const std::string b = Read(file);
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be = [&](size_t at) {
        return (static_cast<unsigned char>(b[at]) << 24) | (static_cast<unsigned char>(b[at + 1]) << 16) |
               (static_cast<unsigned char>(b[at + 2]) << 8) | static_cast<unsigned char>(b[at + 3]);
    };
    return {static_cast<int>(be(16)), static_cast<int>(be(20))};
}

TEST_F(DesktopRunTest, AnAssetsFolderThatCannotBeUsedEndsTheRunWithOneLine) {
    std::ofstream(dir / "plain-file") << "x";
    fs::create_directories(dir / "empty");
    const struct {
        std::string folder, message;
    } cases[] = {
        {"/nonexistent", "the assets folder \"/nonexistent\" does not exist"},
        {At("plain-file"), "the assets folder \"" + At("plain-file") + "\" is not a folder"},
        {At("empty"), "the assets folder \"" + At("empty") + "\" has no Levels folder"},
    };
    for (const auto& c : cases) {
        for (const std::string how : {"--headless", "--software"}) {
            SCOPED_TRACE(c.folder + " " + how);
            const auto run = RunGame(
                how + " --assets " + c.folder + " --data-dir " + At("data") + " --log-file " + At("run.log"),
                "SDL_VIDEODRIVER=offscreen timeout 60");
            EXPECT_EQ(run.status, 1) << run.out;
            EXPECT_EQ(Lines(run.out), 1) << run.out;
            EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
            // The log file has it too, for a player who started the game from the menu.
            EXPECT_NE(Read(dir / "run.log").find(c.message), std::string::npos);
        }
    }
}

// Without a display SDL would fall back to a window in memory, and the game would run unseen
// and never end.
TEST_F(DesktopRunTest, NoDisplayEndsTheRunWithOneLine) {
    const auto run = RunGame(
        "--data-dir " + At("data") + " --log-file " + At("run.log"),
        "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER timeout 60");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(Lines(run.out), 1) << run.out;
    EXPECT_NE(run.out.find("cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set)"),
              std::string::npos)
        << run.out;
    EXPECT_NE(Read(dir / "run.log").find("no display"), std::string::npos);
}

// SDL's offscreen display is 1024 x 768, as many laptops: the default window takes at most
// 90 % of its height, in 9:16; --window keeps the size asked for.
TEST_F(DesktopRunTest, TheDefaultWindowFitsTheDisplay) {
    const struct {
        std::string args;
        std::pair<int, int> size;
    } cases[] = {{"", {387, 688}}, {"--window=540x960", {540, 960}}, {"-w 270x480", {270, 480}}};
    for (const auto& c : cases) {
        const std::string shot = At("shot.png");
        fs::remove(shot);
        const auto run = RunGame("--software --screenshot " + shot +
                                     " --after 0 --log-file none --data-dir " + At("data") + " " + c.args,
                                 "SDL_VIDEODRIVER=offscreen timeout 120");
        EXPECT_EQ(run.status, 0) << c.args << run.out;
        EXPECT_EQ(PngSize(shot), c.size) << c.args << run.out;
    }
}

// A run with a window writes its log to the state folder; a headless one writes none unless
// --log-file names it, and "none" writes none at all. Nothing goes to the home folder.
TEST_F(DesktopRunTest, TheLogGoesToTheStateFolderInARunWithAWindow) {
    const std::string env = "HOME=" + At("home") + " SDL_VIDEODRIVER=offscreen timeout 120 ";
    const std::string window = "--software --screenshot " + At("shot.png") + " --after 0 --data-dir " +
                               At("data") + " --seed 4";
    auto run = RunGame(window, "XDG_STATE_HOME=" + At("state") + " " + env);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string log = Read(dir / "state/mirlobo/mirlobo.log");
    EXPECT_NE(log.find("[info] mirlobo " + VersionText().substr(8, VersionText().size() - 9) + ": mirlobo " +
                       window),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[info] screenshot written to"), std::string::npos) << log;
    // The window's run again: the first one is kept beside it.
    run = RunGame(window, "XDG_STATE_HOME=" + At("state") + " " + env);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(Read(dir / "state/mirlobo/mirlobo.1.log"), log);
    EXPECT_NE(Read(dir / "state/mirlobo/mirlobo.log"), log);

    run = RunGame(window + " --log-file none", "XDG_STATE_HOME=" + At("none") + " " + env);
    EXPECT_EQ(run.status, 0) << run.out;
    run = RunGame("--headless --seed 4", "XDG_STATE_HOME=" + At("headless") + " " + env);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_FALSE(fs::exists(dir / "none"));
    EXPECT_FALSE(fs::exists(dir / "headless"));
    EXPECT_FALSE(fs::exists(dir / "home"));
    run = RunGame("--headless --seed 4 --log-file " + At("asked/headless.log"), env);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(Read(dir / "asked/headless.log").find(": mirlobo --headless"), std::string::npos);
}

// The program's --help is the option list, --man the manual page the build wrote (and
// compressed for installing), and groff reads that page without a warning.
TEST_F(DesktopRunTest, HelpAndTheManualPageComeFromTheProgram) {
    auto run = RunGame("--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, UsageText());
    EXPECT_EQ(RunGame("-h").out, UsageText());
    run = RunGame("--man");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, ManPage());
    const fs::path page = fs::path(MIRLOBO_BIN_DIR) / "mirlobo.6";
    EXPECT_EQ(Read(page), ManPage()) << page << " is not the program's page";
    EXPECT_EQ(RunShell("gzip -dc " + page.string() + ".gz").out, ManPage());
    run = RunGame("--bogus");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "mirlobo: unknown option \"--bogus\"\nTry \"mirlobo --help\" for the options.\n");
    if (RunShell("command -v groff").status != 0)
        GTEST_SKIP() << "groff is not installed (Debian: groff-base)";
    // -ww: every warning; what groff writes on standard error is its warnings.
    run = RunShell("groff -man -Tutf8 -ww " + page.string() + " 2>&1 >/dev/null");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "") << "groff's warnings on " << page;
    run = RunShell("groff -man -Tutf8 -ww " + page.string() + " 2>/dev/null");
    EXPECT_NE(run.out.find("A bad command line"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace mirlobo
