// The level writer: texts it writes read back to the same level, the shipped levels come out
// as they are, and a save never leaves a half-written file.
#include "board/level_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/level_data.h"

using namespace mirlobo;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends as they are on disk, which the byte for byte comparisons need. A
// file that cannot be opened reads as an empty text.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts from a default LevelData each time, so nothing of a level parsed earlier can hide a line
// the writer left out. The catalogue is the one the tests also pass to WriteLevelText.
LevelParse Parse(std::string_view text) {
    return ParseLevelText(text, LevelData{}, DefaultIngredientCatalogue(), "x.txt");
}

// Every field, by name, so that a difference says where it is.
void ExpectSameLevel(const LevelData& a, const LevelData& b, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(a.target, b.target);
    EXPECT_EQ(a.maxCols, b.maxCols);
    EXPECT_EQ(a.maxRows, b.maxRows);
    EXPECT_EQ(a.levelSquaresFile, b.levelSquaresFile);
    EXPECT_EQ(a.limitType, b.limitType);
    EXPECT_EQ(a.Limit, b.Limit);
    EXPECT_EQ(a.colorLimit, b.colorLimit);
    EXPECT_EQ(a.star1, b.star1);
    EXPECT_EQ(a.star2, b.star2);
    EXPECT_EQ(a.star3, b.star3);
    EXPECT_EQ(a.ingrTarget, b.ingrTarget);
    EXPECT_EQ(a.collectItems, b.collectItems);
    EXPECT_EQ(a.cageHP, b.cageHP);
    EXPECT_EQ(a.bombsCollect, b.bombsCollect);
    EXPECT_EQ(a.bombTimer, b.bombTimer);
    EXPECT_EQ(a.starsTargetCount, b.starsTargetCount);
    EXPECT_EQ(a.targetBlocks, b.targetBlocks);
    EXPECT_EQ(a.TargetCages, b.TargetCages);
    EXPECT_TRUE(a == b) << "a field the list above does not name differs";
}

// Looks in the folder itself, not in folders below it. The order of directory_iterator is
// unspecified, so the paths are sorted to make failures come in the same order on every run.
std::vector<fs::path> TextsIn(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".txt") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(LevelWriter, ShippedLevelsComeOutByteForByte) {
    const auto files = TextsIn(MIRLOBO_SOURCE_DIR "/assets/Levels");
    // An empty or wrong folder would let the loop below pass without comparing anything.
    ASSERT_GE(files.size(), 60u);
    for (const fs::path& f : files) {
        const std::string text = ReadAll(f);
        const LevelParse p = Parse(text);
        ASSERT_TRUE(p.ok()) << f;
        const std::string written = WriteLevelText(p.data, DefaultIngredientCatalogue());
        EXPECT_EQ(written, text) << f;
        // The bytes are compared first; this also names the field that differs when the written
        // text reads back as another level.
        ExpectSameLevel(Parse(written).data, p.data, f.filename().string());
    }
}

// Fixtures are written by hand (some without a CAGE line, some refused): every one that is
// read whole keeps its meaning, and the writer's own text is a fixed point.
TEST(LevelWriter, FixturesKeepTheirMeaningAndWrittenTextsAreFixedPoints) {
    int read = 0;
    for (const fs::path& f : TextsIn(MIRLOBO_FIXTURES "/levels")) {
        const LevelParse p = Parse(ReadAll(f));
        // Tests readWhole and not ok(), because a text can be read to its end and still be
        // refused. Such a level is written too, and must be refused again after the round trip.
        if (!p.readWhole) continue;
        ++read;
        const std::string written = WriteLevelText(p.data, DefaultIngredientCatalogue());
        const LevelParse again = Parse(written);
        EXPECT_EQ(again.readWhole, true) << f << "\n" << written;
        EXPECT_EQ(again.ok(), p.ok()) << f;
        ExpectSameLevel(again.data, p.data, f.filename().string());
        // The hand-written text itself is not compared, since its layout may differ from the
        // writer's. Only the second writing must equal the first.
        EXPECT_EQ(WriteLevelText(again.data, DefaultIngredientCatalogue()), written) << f;
    }
    // Keeps the `continue` above from quietly skipping nearly all fixtures.
    EXPECT_GE(read, 15);
}

// Each text already has the writer's own line order and spacing, so the input serves as the
// expected output. A new case must keep that order: GETSTARS, COLLECT COUNT, COLLECT ITEMS, BOMBS,
// CAGE, then the grid.
TEST(LevelWriter, WritesEveryGoalsLinesAndReadsThemBack) {
    struct Case {
        const char* name;
        std::string text;
    };
    const std::string grid = "10 13 20\n60 14 15\n17 18 00\n";
    const Case cases[] = {
        {"score", "MODE 0\nSIZE 3/3\nLIMIT 1/60\nCOLOR LIMIT 3\nSTARS 1/2/3\nGETSTARS 3\nCAGE 1\n" + grid},
        {"collect",
         "MODE 1\nSIZE 3/3\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 10/20/30\nCOLLECT COUNT 5/3\n"
         "COLLECT ITEMS 2/0\nCAGE 7\n" +
             grid},
        {"items",
         "MODE 2\nSIZE 3/3\nLIMIT 0/20\nCOLOR LIMIT 6\nSTARS 10/20/30\nCOLLECT COUNT 20/15/1\n"
         "COLLECT ITEMS 0/3/5\nCAGE 1\n" +
             grid},
        {"blocks", "MODE 3\nSIZE 3/3\nLIMIT 0/9\nCOLOR LIMIT 5\nSTARS 10/20/30\nCAGE 2\n" + grid},
        {"cages", "MODE 4\nSIZE 3/3\nLIMIT 0/9\nCOLOR LIMIT 5\nSTARS 10/20/30\nCAGE 99\n" + grid},
        {"bombs", "MODE 5\nSIZE 3/3\nLIMIT 0/9\nCOLOR LIMIT 5\nSTARS 10/20/30\nBOMBS 3/12\nCAGE 1\n" + grid},
        // Lines the goal does not use are kept when they say something.
        {"extra lines",
         "MODE 3\nSIZE 3/3\nLIMIT 0/-5\nCOLOR LIMIT 9\nSTARS 30/20/10\nGETSTARS 2\n"
         "COLLECT COUNT 4\nBOMBS 1/0\nCAGE 0\n" +
             grid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LevelParse p = Parse(c.text);
        // The streamed message is evaluated only on failure, so front() is not called on the empty
        // error list of a good parse.
        ASSERT_TRUE(p.ok()) << p.errors.front().ToString();
        EXPECT_EQ(WriteLevelText(p.data, DefaultIngredientCatalogue()), c.text);
    }
}

TEST(LevelWriter, ShortRowsAndOddDigitsAreWrittenInFull) {
    // A short row leaves plain cells; digits without meaning are kept as written (they count
    // for the goals as written).
    const LevelParse p = Parse(
        "MODE 4\nSIZE 3/2\nLIMIT 0/9\nCOLOR LIMIT 5\nSTARS 1/2/3\nCAGE 3\n93 10\n   \n");
    ASSERT_TRUE(p.ok());
    const std::string written = WriteLevelText(p.data, DefaultIngredientCatalogue());
    // The first row gives two of its three cells, so a 10 is added: "93 10 10". The blank second
    // row becomes three times 10. The 9 in 93 stays.
    EXPECT_EQ(written,
              "MODE 4\nSIZE 3/2\nLIMIT 0/9\nCOLOR LIMIT 5\nSTARS 1/2/3\nCAGE 3\n93 10 10\n10 10 10\n");
    ExpectSameLevel(Parse(written).data, p.data, "short rows");
}

// Gives each test an empty folder of its own. The process id and the test name in the path keep
// tests running at the same time apart.
class SaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("mirlobo-save-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left a folder of the same name, whose files would show up
        // in Names().
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Lists every entry, whatever its name, so a temporary file left behind is seen without the
    // tests knowing how it is called.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path dir_;
};

TEST_F(SaveTest, ReplacesTheFileAndKeepsItsPermissions) {
    const std::string path = (dir_ / "7.txt").string();
    std::string why;
    ASSERT_TRUE(SaveLevelText(path, "first\n", &why)) << why;
    // Sets 0640, which a newly created file would not normally get, so the check below can tell
    // kept permissions from default ones.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(SaveLevelText(path, "second text\n", &why)) << why;
    EXPECT_EQ(ReadAll(path), "second text\n");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Names(), std::vector<std::string>{"7.txt"});
}

TEST_F(SaveTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    const std::string path = (dir_ / "level.txt").string();
    const std::string old = "MODE 0\nSIZE 3/3\n";
    { std::ofstream(path, std::ios::binary) << old; }
    // The file size limit makes the write itself fail half-way (EFBIG), as a full disk would.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ ends the process by default. It has to be ignored before the limit is lowered, so
    // that the write returns an error instead.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, because a process may raise that again up to the hard limit.
    // The old text of 16 bytes fits in 64, the new one of 1000 does not.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string why;
    // The result is kept and checked only after the limit and the handler are restored. Both hold
    // for the whole process, and a failure report written to a file could hit the limit too.
    const bool saved_ok = SaveLevelText(path, std::string(1000, 'x'), &why);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved_ok);
    EXPECT_NE(why.find("cannot write the level text"), std::string::npos) << why;
    EXPECT_EQ(ReadAll(path), old);
    // The temporary file would be a second name here.
    EXPECT_EQ(Names(), std::vector<std::string>{"level.txt"});
}

TEST_F(SaveTest, AFailedRenameRemovesTheTemporaryFile) {
    // A folder where the file should be: the text is written, but cannot take its place.
    fs::create_directories(dir_ / "taken.txt");
    std::string why;
    // A file cannot be renamed over a folder, so this save gets past the writing and fails at the
    // last step.
    EXPECT_FALSE(SaveLevelText((dir_ / "taken.txt").string(), "MODE 0\n", &why));
    EXPECT_NE(why.find("cannot replace the file"), std::string::npos) << why;
    EXPECT_TRUE(fs::is_directory(dir_ / "taken.txt"));
    EXPECT_EQ(Names(), std::vector<std::string>{"taken.txt"});
}

TEST_F(SaveTest, AMissingFolderFailsWithItsName) {
    std::string why;
    // The folder "no" does not exist, and the save must not create it: Names() has to stay empty.
    EXPECT_FALSE(SaveLevelText((dir_ / "no" / "such.txt").string(), "MODE 0\n", &why));
    EXPECT_NE(why.find("cannot create the temporary file"), std::string::npos) << why;
    EXPECT_TRUE(Names().empty());
}

}  // namespace
