// The level editor's estimate, driven as a designer drives it: `edit estimate` and the
// Estimate, Pace, Hide and Use-these buttons. Its figures are the level bot's for the same
// level, seed and plays, on threads and in slices; a run shows its progress, stops when pressed
// again or when the level is edited, and its star-score suggestion goes into the level as one
// undoable edit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/level_estimator.h"
#include "app/state_dump.h"
#include "scripted_game.h"
#include "shell/editor/level_editor_screen.h"
#include "sim/estimate.h"

namespace mirlobo {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// A 6 x 6 level of twenty seconds: a person's pace costs it seconds, and wins.
const std::string kTimeLevel =
    "MODE 0\nSIZE 6/6\nLIMIT 1/20\nCOLOR LIMIT 4\nSTARS 900/1400/2000\nGETSTARS 1\n"
    "10 10 10 10 10 10\n10 10 10 10 10 10\n10 10 10 10 10 10\n"
    "10 10 10 10 10 10\n10 10 10 10 10 10\n10 10 10 10 10 10\n";

class LevelEstimateTest : public testing::ScriptedGameTest {
  protected:
    LevelEstimateTest() : ScriptedGameTest(3) {}
    void SetUp() override {
        ScriptedGameTest::SetUp();
        dir = fs::temp_directory_path() / ("mirlobo_estimate_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        small = fs::path(MIRLOBO_FIXTURES) / "levels" / "estimate_small.txt";
        timed = dir / "timed.txt";
        std::ofstream(timed, std::ios::binary) << kTimeLevel;
        StartGame();
    }
    void TearDown() override {
        ScriptedGameTest::TearDown();
        fs::remove_all(dir);
    }
    std::string Dump(const std::string& key) const { return DumpValue(DumpState(), key); }
    static LevelEditorScreen& Screen() { return *LevelEditorScreen::current(); }
    // Opens a level in the editor, saved to a file of the test's own.
    void Open(const fs::path& p) {
        Run("edit open " + p.string() + " " + (dir / "saved.txt").string() + "\n");
    }
    // Every play a little at a time, so that a run lasts many frames.
    static void Sliced(double seconds) {
        Screen().makeEstimator = [seconds] { return MakeSlicedLevelEstimator(seconds); };
    }
    fs::path dir, small, timed;
};

void ExpectSameFigures(const EstimateFigures& got, const EstimateFigures& want) {
    EXPECT_EQ(got.done, want.done);
    EXPECT_EQ(got.plays, want.plays);
    EXPECT_EQ(got.failed, want.failed);
    EXPECT_EQ(got.won, want.won);
    EXPECT_EQ(got.stars, want.stars);
    EXPECT_EQ(got.timeLimit, want.timeLimit);
    EXPECT_EQ(got.meanLeft, want.meanLeft);
    EXPECT_EQ(got.meanScore, want.meanScore);
    EXPECT_EQ(got.meanMoves, want.meanMoves);
    EXPECT_EQ(got.suggestedStars, want.suggestedStars);
}

TEST_F(LevelEstimateTest, TheEditorsFiguresAreTheBotsForTheSameLevelSeedAndPlays) {
    const struct {
        const char* level;  // "small" or "timed"
        int plays;
        uint64_t seed;
        double pace;
        bool sliced;
    } cases[] = {
        {"small", 8, 5, 0, false},
        {"small", 8, 5, 0, true},
        {"timed", 6, 2, 1.0, false},
        {"timed", 6, 2, 1.0, true},
    };
    for (const auto& c : cases) {
        const fs::path p = std::string(c.level) == "small" ? small : timed;
        SCOPED_TRACE(std::string(c.level) + " plays " + std::to_string(c.plays) + " seed " +
                     std::to_string(c.seed) + " pace " + std::to_string(c.pace) +
                     (c.sliced ? " sliced" : ""));
        Open(p);
        if (c.sliced) Sliced(0.01);
        Run("edit estimate " + std::to_string(c.plays) + " seed " + std::to_string(c.seed) + " pace " +
            std::to_string(c.pace) + "\n");
        ASSERT_EQ(Screen().estimate().state, EstimateState::Done);
        sim::EstimateOptions opt;
        opt.plays = c.plays;
        opt.seed = c.seed;
        opt.threads = 2;
        opt.play.reactionSeconds = c.pace;
        const EstimateFigures want = FiguresOf(sim::RunEstimate(Read(p), opt));
        ExpectSameFigures(Screen().estimate().figures, want);
        EXPECT_EQ(Dump("estimateWon"), std::to_string(want.won));
        EXPECT_EQ(Dump("estimateStars"),
                  "[" + std::to_string(want.stars[0]) + "," + std::to_string(want.stars[1]) + "," +
                      std::to_string(want.stars[2]) + "," + std::to_string(want.stars[3]) + "]");
        EXPECT_EQ(Dump("estimateSeed"), std::to_string(c.seed));
        EXPECT_EQ(Dump("estimateLimit"), want.timeLimit ? "\"seconds\"" : "\"moves\"");
        EXPECT_GT(want.plays, 0);
        Run("edit close\n");
    }
}

TEST_F(LevelEstimateTest, APersonsPaceLeavesFewerSecondsOnATimeLevel) {
    Open(timed);
    Run("edit estimate 8 seed 2\n");
    const EstimateFigures bot = Screen().estimate().figures;
    // The Pace button toggles a person's pace; the next run plays at it.
    Run("button EditorPace\n");
    EXPECT_EQ(Dump("estimatePaceSetting"), "1");
    Run("edit estimate 8 seed 2\n");
    EXPECT_EQ(Dump("estimatePace"), "1");
    const EstimateFigures person = Screen().estimate().figures;
    EXPECT_TRUE(bot.timeLimit);
    EXPECT_LT(person.meanMoves, bot.meanMoves);
    Run("button EditorPace\n");
    EXPECT_EQ(Dump("estimatePaceSetting"), "0");
}

TEST_F(LevelEstimateTest, TheButtonShowsProgressAndAPressOrAnEditStopsTheRun) {
    Open(small);
    Sliced(0.001);  // a millisecond a frame: the run takes many frames
    Run("button EditorEstimate\nframe 0.016\n");
    EXPECT_EQ(Dump("estimateState"), "\"running\"");
    EXPECT_EQ(Dump("estimatePlays"), std::to_string(LevelEditorScreen::kDefaultEstimatePlays));
    EXPECT_EQ(Dump("estimatePanel"), "true");
    // The panel is in the inspector's place; the button now stops.
    EXPECT_NE(Dump("texts").find("Stop"), std::string::npos);
    for (int k = 0; k < 5000 && Screen().estimate().done < 2; ++k) Run("frame 0.016\n");
    const int done = Screen().estimate().done;
    EXPECT_GE(done, 2);
    EXPECT_LT(done, LevelEditorScreen::kDefaultEstimatePlays);
    EXPECT_NE(Dump("texts").find(std::to_string(done) + " / 100 plays"), std::string::npos) << Dump("texts");
    Run("button EditorEstimate\n");
    EXPECT_EQ(Dump("estimateState"), "\"stopped\"");
    EXPECT_EQ(Dump("estimateStopped"), "\"Stop was pressed\"");
    // A second run, stopped by an edit of the level.
    Run("button EditorEstimate\nframe 0.016\n");
    EXPECT_EQ(Dump("estimateState"), "\"running\"");
    Run("edit tool hole\nedit paint 0,0\n");
    EXPECT_EQ(Dump("estimateState"), "\"stopped\"");
    EXPECT_EQ(Dump("estimateStopped"), "\"the level was edited\"");
    // Hide brings the inspector back.
    Run("button EstimateHide\n");
    EXPECT_EQ(Dump("estimatePanel"), "false");
    EXPECT_NE(Dump("texts").find("Colours in play"), std::string::npos);
}

TEST_F(LevelEstimateTest, TheSuggestionGoesIntoTheLevelAsOneUndoableEdit) {
    Open(small);
    const std::string before = Screen().editor()->Text();
    Run("edit estimate 16 seed 5\n");
    const auto s = Screen().estimate().figures.suggestedStars;
    ASSERT_GT(s[0], 0);
    EXPECT_EQ(Dump("estimateStale"), "false");
    Run("button EstimateApply\n");
    const LevelData& l = Screen().editor()->Level();
    EXPECT_EQ((std::array<int, 3>{l.star1, l.star2, l.star3}), s);
    // The figures are of the level before: marked so.
    EXPECT_EQ(Dump("estimateStale"), "true");
    Run("edit undo\n");
    EXPECT_EQ(Screen().editor()->Text(), before);
    EXPECT_EQ(Dump("editorCanUndo"), "false");
}

TEST_F(LevelEstimateTest, ALevelThatCannotBePlayedIsNotEstimated) {
    Open(small);
    Run("edit set stars 300,200,100\n");
    EXPECT_FALSE(game->Run("edit estimate 4\n"));
    EXPECT_EQ(game->script->status(), 1);
    EXPECT_NE(game->err.str().find("cannot be estimated"), std::string::npos) << game->err.str();
    EXPECT_EQ(Dump("estimateState"), "\"none\"");
}

TEST_F(LevelEstimateTest, MalformedEstimateLinesStopTheScriptWithStatus2) {
    for (const char* line : {"edit estimate", "edit estimate 0", "edit estimate x", "edit estimate 10001",
                             "edit estimate 5 pace", "edit estimate 5 pace -1", "edit estimate 5 pace 11",
                             "edit estimate 5 seed x", "edit estimate 5 speed 1"}) {
        SCOPED_TRACE(line);
        game.reset();
        StartGame();
        EXPECT_FALSE(game->Run(std::string(line) + "\n"));
        EXPECT_EQ(game->script->status(), 2);
    }
}

}  // namespace
}  // namespace mirlobo
