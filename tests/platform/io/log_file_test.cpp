// The log file: the runs before kept beside it, one run's size capped, the info lines kept
// whatever reaches the terminal.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/log.h"
#include "tests/platform/io/temp_dir.h"

namespace mirlobo {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing log shows up as a failed
// search in the caller and not as an error here.
std::string Read(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

class LogFileTest : public ::testing::Test {
  protected:
    // The log is shared by the whole process, so each test must close its file and put the level
    // back. This runs before the dir member is destroyed, so the file is closed by the time its
    // folder goes.
    void TearDown() override {
        Log::CloseFile();
        Log::SetMinLevel(LogLevel::Error);  // as the tests' main sets it
    }
    testing::TempDir dir;
};

TEST_F(LogFileTest, EachRunStartsAFileAndKeepsTheTwoBefore) {
    const fs::path file = dir / "state/mirlobo/mirlobo.log";  // its folders are made
    // Each open moves the older logs one name along. After the fourth run the plain name holds run
    // 4, .1 holds run 3 and .2 holds run 2, while run 1 has been dropped.
    for (int run = 1; run <= 4; ++run) {
        std::string why;
        ASSERT_TRUE(Log::OpenFile(file, "run " + std::to_string(run), why)) << why;
        Log::Info("line of run {}", run);
        Log::CloseFile();
    }
    const struct {
        const char* name;
        int run;
    } kept[] = {{"mirlobo.log", 4}, {"mirlobo.1.log", 3}, {"mirlobo.2.log", 2}};
    for (const auto& k : kept) {
        const std::string text = Read(file.parent_path() / k.name);
        EXPECT_NE(text.find("run " + std::to_string(k.run) + "\n"), std::string::npos)
            << k.name << ": " << text;
        EXPECT_NE(text.find("[info] line of run " + std::to_string(k.run) + "\n"), std::string::npos)
            << k.name << ": " << text;
    }
    EXPECT_FALSE(fs::exists(file.parent_path() / "mirlobo.3.log"));
    // Counting the folder's entries also catches an old log left behind under some unexpected
    // name.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 3);
    // With no extension the number goes at the end; with one it goes before it, as in
    // mirlobo.1.log.
    EXPECT_EQ(Log::RotatedName("/a/run", 1), fs::path("/a/run.1"));
}

TEST_F(LogFileTest, ARunPastTheCapIsCutWithOneLine) {
    const fs::path file = dir / "big.log";
    std::string why;
    ASSERT_TRUE(Log::OpenFile(file, "start", why, 2000)) << why;
    // Each message takes at least 30 bytes with its newline, so 200 of them come to over 6000,
    // well past the cap of 2000.
    for (int i = 0; i < 200; ++i) Log::Warning("a line that repeats, number {}", i);
    Log::CloseFile();
    const std::string text = Read(file);
    // The extra 200 bytes leave room for the closing line that tells of the cut.
    EXPECT_LE(text.size(), 2000u + 200u) << text;
    EXPECT_NE(text.find("number 3\n"), std::string::npos);
    EXPECT_EQ(text.find("number 199"), std::string::npos);
    const auto cut = text.find("the rest of this run's log is cut");
    ASSERT_NE(cut, std::string::npos) << text;
    EXPECT_EQ(text.find('\n', cut), text.size() - 1) << "the cut line is the last";
}

TEST_F(LogFileTest, InfoLinesReachTheFileWhateverTheTerminalGets) {
    const fs::path file = dir / "levels.log";
    std::string why;
    Log::SetMinLevel(LogLevel::Error);
    ASSERT_TRUE(Log::OpenFile(file, "start", why)) << why;
    Log::Debug("a debug line");
    Log::Info("an info line");
    Log::Error("an error line");
    Log::SetMinLevel(LogLevel::Debug);
    Log::Debug("a debug line asked for");
    Log::CloseFile();
    Log::Info("after the file is closed");
    const std::string text = Read(file);
    // The newline in the search text matters: without it, "a debug line asked for" would match
    // too.
    EXPECT_EQ(text.find("a debug line\n"), std::string::npos) << text;
    for (const char* line :
         {"[info] an info line\n", "[error] an error line\n", "[debug] a debug line asked for\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    EXPECT_EQ(text.find("after the file"), std::string::npos);
}

TEST_F(LogFileTest, AFileThatCannotBeWrittenSaysWhy) {
    std::string why;
    EXPECT_FALSE(Log::OpenFile(dir.path(), "start", why));  // a folder
    EXPECT_NE(why.find("folder"), std::string::npos) << why;
    std::ofstream(dir / "file") << "x";
    // Cleared so that the message from the folder case cannot satisfy the last check.
    why.clear();
    EXPECT_FALSE(Log::OpenFile(dir / "file/mirlobo.log", "start", why));  // under a file
    EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace mirlobo
