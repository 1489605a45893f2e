// The difficulty estimate: a few plays of a small level on threads, in slices and one by one
// give the same figures; progress, cancelling, the pace of a person and the star suggestion.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/io/resources.h"
#include "platform/ui/focus.h"
#include "sim/estimate.h"
#include "sim/level_play.h"

using namespace mirlobo;
using namespace mirlobo::sim;

namespace {

// A 6 x 6 level that the bot wins about half the time in its six moves.
std::string SmallLevel() {
    const auto text = Resources::ReadFile(MIRLOBO_FIXTURES "/levels/estimate_small.txt");
    EXPECT_TRUE(text);
    return text.value_or("");
}

void ExpectSameFigures(const Figures& a, const Figures& b) {
    EXPECT_EQ(a.plays, b.plays);
    EXPECT_EQ(a.failed, b.failed);
    EXPECT_EQ(a.won, b.won);
    EXPECT_EQ(a.stars, b.stars);
    EXPECT_EQ(a.leftOnWins, b.leftOnWins);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.moves, b.moves);
    EXPECT_EQ(a.removed, b.removed);
    EXPECT_EQ(a.gameSeconds, b.gameSeconds);
    EXPECT_EQ(a.suggestedStars, b.suggestedStars);
}

TEST(Estimate, OnThreadsInSlicesAndOneByOneTheFiguresAreTheSame) {
    const std::string level = SmallLevel();
    EstimateOptions opt;
    opt.plays = 6;
    opt.seed = 5;
    opt.threads = 3;
    const Estimate threaded = RunEstimate(level, opt);
    ASSERT_EQ(threaded.done, 6);
    EXPECT_FALSE(threaded.cancelled);
    const Figures& f = threaded.figures;
    EXPECT_EQ(f.plays, 6) << f.firstError;
    EXPECT_EQ(f.stars[0] + f.stars[1] + f.stars[2] + f.stars[3], 6);
    EXPECT_GT(f.won, 0);
    EXPECT_LT(f.won, 6) << "the fixture is won by some seeds and lost by others";
    EXPECT_LT(f.suggestedStars[0], f.suggestedStars[1]);
    EXPECT_LT(f.suggestedStars[1], f.suggestedStars[2]);

    // In slices of no time at all: one step of a play each.
    SlicedEstimate sliced(level, opt);
    int slices = 0, last = 0;
    while (!sliced.Finished()) {
        const int done = sliced.Step(0);
        EXPECT_GE(done, last);
        last = done;
        ++slices;
    }
    EXPECT_GT(slices, 6 * 10);
    EXPECT_EQ(sliced.Result().done, 6);
    ExpectSameFigures(sliced.Result().figures, f);

    // The plays one by one, seed S + k, each to its end.
    std::vector<TaskResult> plays;
    for (int k = 0; k < 6; ++k) plays.push_back(PlayTextInOwnContext(level, 5 + k));
    ExpectSameFigures(Summarize(plays), f);

    // In the background, as a screen runs it.
    BackgroundEstimate background(level, opt);
    const Estimate b = background.Result();
    EXPECT_TRUE(background.Finished());
    EXPECT_EQ(background.Done(), 6);
    ExpectSameFigures(b.figures, f);
}

TEST(Estimate, ReportsProgressAndStopsWhenCancelled) {
    const std::string level = SmallLevel();
    EstimateOptions opt;
    opt.plays = 5;
    opt.threads = 1;
    std::vector<int> seen;
    std::atomic<bool> cancel{false};
    const Estimate e = RunEstimate(
        level, opt,
        [&](int done, int total) {
            EXPECT_EQ(total, 5);
            seen.push_back(done);
            if (done == 2) cancel = true;
        },
        &cancel);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(e.done, 2);
    EXPECT_TRUE(e.cancelled);
    EXPECT_EQ(e.figures.plays, 2);

    SlicedEstimate sliced(level, opt);
    while (sliced.Done() < 1) sliced.Step(0.001);
    sliced.Step(0);  // a play under way, dropped by the cancel
    sliced.Cancel();
    EXPECT_TRUE(sliced.Finished());
    EXPECT_EQ(sliced.Step(1), 1);
    EXPECT_TRUE(sliced.Result().cancelled);
    EXPECT_EQ(sliced.Result().figures.plays, 1);
}

// At a person's pace the clock of a time level runs while the bot looks at the board: each
// chain costs at least the reaction time.
TEST(Estimate, APersonsPaceSpendsTheReactionTimeBeforeEachChain) {
    std::string level = SmallLevel();
    level.replace(level.find("LIMIT 0/6"), 9, "LIMIT 1/60");
    PlayOptions paced;
    paced.reactionSeconds = 4;
    const PlayResult fast = PlayLevel(level, 7), slow = PlayLevel(level, 7, paced);
    ASSERT_EQ(fast.error, "");
    ASSERT_EQ(slow.error, "");
    ASSERT_TRUE(fast.won);
    ASSERT_TRUE(slow.won);
    EXPECT_LT(60 - fast.left, 4 * fast.moves) << "the bot alone plays faster than the reaction time";
    EXPECT_GE(60 - slow.left, 4 * slow.moves);
}

TEST(Estimate, SuggestsTheScoresReachedByEachShareOfThePlays) {
    const struct {
        std::vector<int> scores;
        StarRates rates;
        std::array<int, 3> suggested;
    } cases[] = {
        // Ten plays: 90 % is the 9th best score, 60 % the 6th, 25 % the 3rd.
        {{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}, {}, {200, 500, 800}},
        {{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}, {100, 50, 10}, {100, 600, 1000}},
        // Rounded down to tens, and increasing even where the plays all score the same.
        {{555, 555, 555, 555}, {}, {550, 560, 570}},
        {{1234}, {}, {1230, 1240, 1250}},
    };
    for (const auto& c : cases) {
        std::vector<TaskResult> plays;
        for (int s : c.scores) {
            TaskResult t;
            t.play.score = s;
            plays.push_back(t);
        }
        TaskResult failed;
        failed.play.error = "did not start";
        plays.push_back(failed);  // a play without a result counts for nothing
        const Figures f = Summarize(plays, c.rates);
        EXPECT_EQ(f.suggestedStars, c.suggested) << c.scores.size() << " plays";
        EXPECT_EQ(f.failed, 1);
        EXPECT_EQ(f.firstError, "did not start");
    }
    EXPECT_EQ(Summarize({}).suggestedStars, (std::array<int, 3>{0, 0, 0}));
}

}  // namespace

// A play turns the context's key focus off for itself (nothing presses keys in it) and gives
// the context its focus back at the end.
TEST(Estimate, APlayLeavesTheContextsKeyFocusAsItWas) {
    ASSERT_TRUE(Focus::enabled());
    const PlayResult r = PlayLevel(SmallLevel(), 7);
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(Focus::enabled());
}
