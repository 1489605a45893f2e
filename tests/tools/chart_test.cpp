// The bot's chart and the rules of a pack's difficulty curve, on summaries made up here.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tools/bot/chart.h"

using namespace mirlobo;
using namespace mirlobo::bot;

namespace {

// Every summary has 50 plays, so a win count is half its percentage: 25 wins are 50 %. A negative
// boostedWon leaves the boosted fields at their defaults, while 0 means 50 boosted plays without a
// win.
LevelSummary Level(int number, int won, Target target = Target::SCORE, LIMIT limit = LIMIT::MOVES,
                   double stars = 1.5, int boostedWon = -1) {
    LevelSummary l;
    l.name = std::to_string(number) + ".txt";
    l.target = target;
    l.limitType = limit;
    l.plays = 50;
    l.won = won;
    l.meanStars = stars;
    if (boostedWon >= 0) {
        l.boostedPlays = 50;
        l.boostedWon = boostedWon;
    }
    return l;
}

// A made-up pack from win counts out of 50.
std::vector<LevelSummary> Pack(const std::vector<int>& won) {
    std::vector<LevelSummary> out;
    // Levels are numbered from 1, so won[9] belongs to "10.txt", the level the curve cases treat
    // as the milestone.
    for (size_t i = 0; i < won.size(); ++i) out.push_back(Level(static_cast<int>(i) + 1, won[i]));
    return out;
}

// The attributes of every element named tag with the given class.
std::vector<std::map<std::string, std::string>> Elements(const std::string& svg, const std::string& tag,
                                                         const std::string& cls) {
    std::vector<std::map<std::string, std::string>> out;
    // The attribute text runs up to the first ">", so an attribute value must not hold a bare one.
    // The word boundary keeps "rect" from matching a longer element name.
    const std::regex element("<" + tag + "\\b([^>]*)/?>");
    const std::regex attr("([a-z-]+)=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element); it != std::sregex_iterator();
         ++it) {
        std::map<std::string, std::string> a;
        // The copy has to outlive the inner loop, because the regex iterator keeps pointing into
        // the string it searches.
        const std::string body = (*it)[1];
        for (auto j = std::sregex_iterator(body.begin(), body.end(), attr); j != std::sregex_iterator(); ++j)
            a[(*j)[1]] = (*j)[2];
        // The whole class value must be equal. An element without a class gets an empty entry here
        // and so is not returned for a named class.
        if (a["class"] == cls) out.push_back(a);
    }
    return out;
}

// Every element that opens is closed in the right order, outside the text of the elements.
bool Balanced(const std::string& svg, std::string& why) {
    // Works as a stack: an opening tag is pushed, and a closing tag must match the top. For
    // "<g><text></g>" the check stops with "</g> closes <text>".
    std::vector<std::string> open;
    // The middle part matches as little as it can, so that the slash of a self-closing tag lands
    // in the third group and not in the attributes.
    const std::regex tag("<(/?)([a-zA-Z]+)[^>]*?(/?)>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tag); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[2];
        // A self-closing element has no closing tag to wait for, so it must not reach the stack.
        if ((*it)[3] == "/") continue;
        if ((*it)[1] == "") {
            open.push_back(name);
        } else if (open.empty() || open.back() != name) {
            why = "</" + name + "> closes " + (open.empty() ? "nothing" : "<" + open.back() + ">");
            return false;
        } else {
            open.pop_back();
        }
    }
    // Only the innermost open element is named. The text stays untouched when the document is
    // balanced.
    if (!open.empty()) why = "<" + open.back() + "> is never closed";
    return open.empty();
}

TEST(Chart, OneBarPerLevelAsHighAsItsWinRate) {
    std::vector<LevelSummary> levels{Level(1, 50, Target::SCORE),
                                     Level(2, 25, Target::BLOCKS, LIMIT::TIME, 2.0),
                                     Level(3, 5, Target::BOMBS, LIMIT::MOVES, 0.5)};
    const std::string svg = ChartSvg(levels, 50);
    const auto bars = Elements(svg, "rect", "bar");
    ASSERT_EQ(bars.size(), 3u);
    const double full = ChartGeometry::kBottom - ChartGeometry::kTop;
    // 50, 25 and 5 wins out of 50 plays, as fractions of the full plot height.
    const double want[] = {1.0, 0.5, 0.1};
    for (size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bars[i].at("data-level"), levels[i].name);
        EXPECT_NEAR(std::stod(bars[i].at("height")), want[i] * full, 0.1);
        // In SVG y grows downwards and a rectangle is placed by its top edge, so y plus height is
        // the foot of the bar. It has to rest on the base line whatever the win rate.
        EXPECT_NEAR(std::stod(bars[i].at("y")) + std::stod(bars[i].at("height")), ChartGeometry::kBottom,
                    0.1);
        // A bar starts 2 units to the right of its level's slot.
        EXPECT_NEAR(std::stod(bars[i].at("x")), ChartGeometry::X(i) + 2, 0.1);
    }
    // The goal kinds have different colours; no plays with boosts, no pale bars.
    EXPECT_NE(bars[0].at("fill"), bars[1].at("fill"));
    EXPECT_NE(bars[1].at("fill"), bars[2].at("fill"));
    EXPECT_TRUE(Elements(svg, "rect", "boosted").empty());
    std::string why;
    EXPECT_TRUE(Balanced(svg, why)) << why;
}

TEST(Chart, StarsAndBoostsArePlacedAsComputed) {
    // The boosted wins are 50 and 30 out of 50, so the pale bars reach 100 % and 60 %. The star
    // means of 3.0 and 1.5 belong at the top and halfway up, which means the star scale runs from
    // 0 to 3.
    std::vector<LevelSummary> levels{Level(1, 40, Target::ITEMS, LIMIT::MOVES, 3.0, 50),
                                     Level(2, 10, Target::CAGES, LIMIT::TIME, 1.5, 30)};
    const std::string svg = ChartSvg(levels, 50);
    const auto boosted = Elements(svg, "rect", "boosted");
    ASSERT_EQ(boosted.size(), 2u);
    EXPECT_NEAR(std::stod(boosted[0].at("y")), ChartGeometry::Y(100), 0.1);
    EXPECT_NEAR(std::stod(boosted[1].at("y")), ChartGeometry::Y(60), 0.1);
    const auto stars = Elements(svg, "circle", "star");
    ASSERT_EQ(stars.size(), 2u);
    EXPECT_NEAR(std::stod(stars[0].at("cy")), ChartGeometry::kTop, 0.1);
    EXPECT_NEAR(std::stod(stars[1].at("cy")), (ChartGeometry::kTop + ChartGeometry::kBottom) / 2, 0.1);
    // The legend names the boosts, and each level's limit kind is written under it.
    EXPECT_NE(svg.find("with boosts"), std::string::npos);
    // Level 2 is limited by time and level 1 by moves, so both letters must appear.
    EXPECT_NE(svg.find(">T</text>"), std::string::npos);
    EXPECT_NE(svg.find(">M</text>"), std::string::npos);
}

TEST(Chart, NamesAreEscaped) {
    LevelSummary l = Level(1, 20);
    // The name holds all three characters that would break the markup. An unescaped "<c>" would
    // also show up in Balanced as an element that is not closed.
    l.name = "a&b<c>.txt";
    const std::string svg = ChartSvg({l}, 50);
    EXPECT_EQ(svg.find("a&b"), std::string::npos);
    EXPECT_NE(svg.find("a&amp;b&lt;c&gt;.txt"), std::string::npos);
    std::string why;
    EXPECT_TRUE(Balanced(svg, why)) << why;
}

TEST(Chart, SummaryCountsPlainAndBoostedPlaysApart) {
    std::vector<LevelInfo> infos(2);
    infos[0].name = "1.txt";
    infos[1].name = "2.txt";
    infos[1].target = Target::COLLECT;
    // The first number of a task is the index of its level in infos, and the flag marks a boosted
    // play. A result belongs to the task at the same position, so both lists must have the same
    // length and order.
    std::vector<Task> tasks{{0, 1, false}, {0, 1, true}, {1, 1, false}, {1, 2, false}, {1, 3, false}};
    std::vector<TaskResult> results(tasks.size());
    results[0].play.won = true;
    results[0].play.stars = 3;
    results[1].play.won = true;
    results[2].play.won = true;
    results[2].play.stars = 2;
    results[4].play.error = "gave up";  // a play without a result counts for nothing
    const auto s = Summarize(infos, tasks, results);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].plays, 1);
    EXPECT_EQ(s[0].won, 1);
    EXPECT_EQ(s[0].boostedPlays, 1);
    // The boosted win of this level has no stars set; mixed into the mean it would pull the 3.0
    // down.
    EXPECT_DOUBLE_EQ(s[0].meanStars, 3.0);
    EXPECT_EQ(s[1].target, Target::COLLECT);
    EXPECT_EQ(s[1].plays, 2);
    EXPECT_EQ(s[1].won, 1);
    // Two plays count, one with 2 stars and the lost one with 0, so the mean is 1.0. The play that
    // gave up is left out of both the sum and the divisor.
    EXPECT_DOUBLE_EQ(s[1].meanStars, 1.0);
}

// Win counts out of 50 for twelve levels, level 10 a milestone.
TEST(Curve, RulesOfThePack) {
    // Counts are out of 50, so the messages show them doubled: 41 wins are 82 %. Limits are tested
    // from both sides. In the second case level 9 has 5 wins, exactly 10 %, and draws no message,
    // while level 10 with 4 wins does. In the first case 45 wins twice in a row are no breather,
    // and level 11 may jump from 60 % to 90 % because no other breather comes before it.
    const struct {
        const char* what;
        std::vector<int> won;
        // These are the beginnings of the expected messages, in level order; an empty list means
        // that the curve is accepted.
        std::vector<std::string> broken;  // the levels named by the messages
    } cases[] = {
        {"a falling curve, a breather after the milestone",
         {50, 49, 48, 45, 45, 44, 40, 38, 36, 30, 45, 44},
         {}},
        {"a level under 10 %", {12, 11, 10, 9, 8, 7, 6, 6, 5, 4, 45, 44}, {"level 10 (10.txt): won 8 %"}},
        {"two breathers four levels apart",
         {50, 49, 48, 49, 45, 44, 40, 41, 36, 30, 45, 44},
         {"level 8 (8.txt): won 82 %, easier than the level before (80 %) only 4 levels after the breather "
          "at level 4",
          "level 11 (11.txt): won 90 %, easier than the level before (60 %) only 3 levels after the breather "
          "at level 8"}},
        {"a drop of more than 35 points",
         {50, 49, 48, 45, 45, 44, 40, 20, 18, 16, 45, 44},
         {"level 8 (8.txt): won 40 %, 40 points harder"}},
        {"a milestone no harder than the level before",
         {50, 49, 48, 45, 45, 44, 40, 38, 36, 36, 45, 44},
         {"level 10 (10.txt): a milestone, but won 72 %, not harder than the level before"}},
        {"a milestone no harder than the level after",
         {50, 49, 48, 45, 45, 44, 40, 38, 36, 30, 30, 29},
         {"level 10 (10.txt): a milestone, but won 60 %, not harder than the level after"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> problems = CurveProblems(Pack(c.won));
        // Has to stop the case on a mismatch, since the loop below uses the same index for both
        // lists.
        ASSERT_EQ(problems.size(), c.broken.size());
        // Searching backwards from position 0 can match only at the very start, so this tests a
        // prefix and leaves the rest of the message free.
        for (size_t i = 0; i < problems.size(); ++i)
            EXPECT_EQ(problems[i].rfind(c.broken[i], 0), 0u) << problems[i];
    }
}

}  // namespace
