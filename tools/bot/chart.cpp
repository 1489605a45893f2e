/*
 * Turns the results of bot plays into per-level figures, draws them as an SVG picture and tests
 * them against the limits of a difficulty curve. Summarize comes first; its vector feeds both
 * ChartSvg and CurveProblems, which don't depend on each other and keep no state between calls.
 * The picture is one string that grows by appending, and SVG paints in document order, so the
 * order of the appends decides what covers what. Positions come from ChartGeometry, so bars, dots,
 * grid and labels line up through the same formulas.
 */
#include "tools/bot/chart.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace mirlobo::bot {

namespace {

// The strings go into the SVG as they are in places, colour without passing through Escape, so
// they must stay plain text that is valid inside an attribute.
struct GoalLook {
    const char* letter;
    const char* label;
    const char* colour;
};

// One colour and letter per goal kind, in the order of Target.
constexpr std::array<GoalLook, 6> kGoals{{{"S", "score", "#f2a531"},
                                          {"I", "ingredients", "#8d5a2b"},
                                          {"C", "colours", "#d6435b"},
                                          {"B", "block tiles", "#3f8fd2"},
                                          {"G", "cages", "#7a7f8c"},
                                          {"X", "timed bombs", "#8e44ad"}}};

// The enum's value is the index into kGoals, so a new Target needs its entry at the same position.
// A value past the end takes entry 0 and is drawn as a score level.
const GoalLook& Look(Target t) {
    const auto k = static_cast<size_t>(t);
    return kGoals[k < kGoals.size() ? k : 0];
}

// Rounds to one decimal and drops a trailing ".0": 12.34 gives "12.3", 49.96 gives "50". The size
// test keeps the start position of the comparison from wrapping below zero.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    std::string s = buf;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

// Goes over the input once, character by character, so the ampersand of an inserted entity is not
// escaped again. A single quote passes unchanged, which is why attributes built here use double
// quotes.
std::string Escape(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The text s is escaped here, but anchor and extra are inserted raw. Extra follows directly after
// a closing quote, so it has to begin with a space. The y is the baseline of the letters, not
// their top.
std::string Text(double x, double y, std::string_view s, int size, std::string_view anchor = "middle",
                 std::string_view extra = "") {
    return "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" font-size=\"" + std::to_string(size) +
           "\" text-anchor=\"" + std::string(anchor) + "\"" + std::string(extra) + ">" + Escape(s) +
           "</text>\n";
}

// Attrs is inserted raw, so a caller that puts a file name in it must escape the name first. The
// space before it is added here, unlike with Text's extra.
std::string Rect(double x, double y, double w, double h, std::string_view attrs) {
    return "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" + Num(h) +
           "\" " + std::string(attrs) + "/>\n";
}

// The level's number as written in its file name (12.txt gives 12), else its place in the list.
std::string Label(const LevelSummary& l, size_t index) {
    // A name without leading digits gives 0, and one of digits alone gives npos; both use the
    // place in the list, as does "12b.txt", whose rest is not ".txt". The npos test must come
    // before compare, which throws for a start position past the end.
    const size_t digits = l.name.find_first_not_of("0123456789");
    if (digits > 0 && digits != std::string::npos && l.name.compare(digits, std::string::npos, ".txt") == 0)
        return l.name.substr(0, digits);
    return std::to_string(index + 1);
}

}  // namespace

std::vector<LevelSummary> Summarize(const std::vector<LevelInfo>& infos, const std::vector<Task>& tasks,
                                    const std::vector<TaskResult>& results) {
    // A level's index in infos must be the level number its tasks carry, since PlaysOf is asked by
    // that index. Plain and boosted plays are gathered separately, and the mean stars come from
    // the plain ones alone, so boosts don't shift the star line.
    std::vector<LevelSummary> out(infos.size());
    for (size_t l = 0; l < infos.size(); ++l) {
        out[l].name = infos[l].name;
        out[l].target = infos[l].target;
        out[l].limitType = infos[l].limitType;
        const sim::Figures plain = sim::Summarize(PlaysOf(static_cast<int>(l), false, tasks, results));
        const sim::Figures boosted = sim::Summarize(PlaysOf(static_cast<int>(l), true, tasks, results));
        out[l].plays = plain.plays;
        out[l].won = plain.won;
        out[l].meanStars = plain.MeanStars();
        out[l].boostedPlays = boosted.plays;
        out[l].boostedWon = boosted.won;
    }
    return out;
}

std::string ChartSvg(const std::vector<LevelSummary>& levels, int playsPerLevel) {
    using G = ChartGeometry;
    // The picture grows with the pack: 50 levels put the right edge at 70 + 18 * 50 = 970 and the
    // width at 1040. The 130 pixels below the plot hold the three label rows, the axis title and
    // two legend rows.
    const size_t n = levels.size();
    const double right = G::X(n);
    const double width = right + 70;
    const double height = G::kBottom + 130;
    const bool boosted = std::any_of(levels.begin(), levels.end(),
                                     [](const LevelSummary& l) { return l.boostedPlays > 0; });
    std::string s;
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(width) + "\" height=\"" + Num(height) +
         "\" viewBox=\"0 0 " + Num(width) + " " + Num(height) + "\" font-family=\"sans-serif\">\n";
    s += Rect(0, 0, width, height, "fill=\"#fffdf6\"");
    // The title shows the number of plays asked for, while the rates divide by the plays that
    // reached a result, which can be fewer.
    s += Text(G::kLeft, 28,
              "Win rate and mean stars per level (" + std::to_string(playsPerLevel) + " plays each)", 18,
              "start", " font-weight=\"bold\"");

    // Grid and the left axis (win rate), the right axis (stars).
    s += "<g class=\"grid\" stroke=\"#ddd6c4\" stroke-width=\"1\">\n";
    // SVG's y grows downwards, so 100 % lies at 80 and 0 % at 400, with 64 pixels between grid
    // lines.
    for (int p = 0; p <= 100; p += 20)
        s += "<line x1=\"" + Num(G::kLeft) + "\" y1=\"" + Num(G::Y(p)) + "\" x2=\"" + Num(right) +
             "\" y2=\"" + Num(G::Y(p)) + "\"/>\n";
    s += "</g>\n";
    // The labels stay outside the grid group, or they would inherit its stroke and get outlined.
    // The 4 pixels lower the baseline so that the digits sit level with their line.
    for (int p = 0; p <= 100; p += 20)
        s += Text(G::kLeft - 6, G::Y(p) + 4, std::to_string(p) + "%", 12, "end");
    for (int st = 0; st <= 3; ++st)
        s += Text(right + 6, G::StarsY(st) + 4, std::to_string(st), 12, "start", " fill=\"#b07d00\"");
    // The rotation is given the text's own anchor point as its centre; without it the label would
    // swing around the picture's corner.
    s += Text(20, (G::kTop + G::kBottom) / 2, "win rate", 14, "middle",
              " transform=\"rotate(-90 20 " + Num((G::kTop + G::kBottom) / 2) + ")\"");
    s += Text(width - 18, (G::kTop + G::kBottom) / 2, "mean stars", 14, "middle",
              " fill=\"#b07d00\" transform=\"rotate(90 " + Num(width - 18) + " " +
                  Num((G::kTop + G::kBottom) / 2) + ")\"");
    // The least win rate a level of the pack may have.
    s += "<line class=\"floor\" x1=\"" + Num(G::kLeft) + "\" y1=\"" + Num(G::Y(10)) + "\" x2=\"" +
         Num(right) + "\" y2=\"" + Num(G::Y(10)) +
         "\" stroke=\"#c0392b\" stroke-width=\"1\" stroke-dasharray=\"4 3\"/>\n";

    // Bars: the win rate with boosts pale behind the plain one.
    const double barW = G::kLevelWidth - 4;
    for (size_t i = 0; i < n; ++i) {
        const LevelSummary& l = levels[i];
        const GoalLook& look = Look(l.target);
        // Two pixels on either side of the 14 pixel bar make up the level's 18.
        const double x = G::X(i) + 2;
        // The opaque plain bar drawn next covers the lower part, so what shows is the gain: with
        // 40 % plain and 60 % boosted, a pale strip from y 208 to 272.
        if (l.boostedPlays > 0) {
            const double y = G::Y(l.BoostedWinRate());
            s += Rect(x, y, barW, G::kBottom - y,
                      "class=\"boosted\" data-level=\"" + Escape(l.name) + "\" fill=\"" + look.colour +
                          "\" fill-opacity=\"0.3\" stroke=\"" + look.colour + "\" stroke-width=\"1\"");
        }
        const double y = G::Y(l.WinRate());
        s += Rect(x, y, barW, G::kBottom - y,
                  "class=\"bar\" data-level=\"" + Escape(l.name) + "\" fill=\"" + look.colour + "\"");
        // Every tenth level is a milestone: a dark cap on its bar.
        if ((i + 1) % 10 == 0) s += Rect(x, y - 3, barW, 3, "class=\"milestone\" fill=\"#333333\"");
    }

    // Mean stars as a line with a dot per level.
    std::string points;
    for (size_t i = 0; i < n; ++i)
        points += (i ? " " : "") + Num(G::X(i) + G::kLevelWidth / 2) + "," +
                  Num(G::StarsY(levels[i].meanStars));
    // An empty pack gets no polyline, as it would have no points.
    if (n > 0)
        s += "<polyline class=\"stars\" points=\"" + points +
             "\" fill=\"none\" stroke=\"#b07d00\" stroke-width=\"2\"/>\n";
    // Drawn after the line so the dots lie on top of it. With a single level the line has no
    // length and the dot is what shows the value.
    for (size_t i = 0; i < n; ++i)
        s += "<circle class=\"star\" cx=\"" + Num(G::X(i) + G::kLevelWidth / 2) + "\" cy=\"" +
             Num(G::StarsY(levels[i].meanStars)) + "\" r=\"2.5\" fill=\"#b07d00\"/>\n";

    // The axis, and under each bar its number, its goal letter and its limit kind.
    s += "<line x1=\"" + Num(G::kLeft) + "\" y1=\"" + Num(G::kBottom) + "\" x2=\"" + Num(right) + "\" y2=\"" +
         Num(G::kBottom) + "\" stroke=\"#333333\" stroke-width=\"1.5\"/>\n";
    s += "<line x1=\"" + Num(G::kLeft) + "\" y1=\"" + Num(G::kTop) + "\" x2=\"" + Num(G::kLeft) + "\" y2=\"" +
         Num(G::kBottom) + "\" stroke=\"#333333\" stroke-width=\"1.5\"/>\n";
    for (size_t i = 0; i < n; ++i) {
        const double cx = G::X(i) + G::kLevelWidth / 2;
        const LevelSummary& l = levels[i];
        s += Text(cx, G::kBottom + 14, Label(l, i), 10);
        s += Text(cx, G::kBottom + 27, Look(l.target).letter, 11, "middle",
                  std::string(" font-weight=\"bold\" fill=\"") + Look(l.target).colour + "\"");
        s += Text(
            cx, G::kBottom + 40, l.limitType == LIMIT::TIME ? "T" : "M", 10, "middle",
            l.limitType == LIMIT::TIME ? " fill=\"#c0392b\" font-weight=\"bold\"" : " fill=\"#777777\"");
    }
    s += Text((G::kLeft + right) / 2, G::kBottom + 58, "level (letters: goal; M moves, T seconds)", 13);

    // Legend.
    double lx = G::kLeft;
    const double ly = G::kBottom + 82;
    // The legend lists the whole table, including goal kinds that no level of this pack has.
    for (const GoalLook& g : kGoals) {
        s += Rect(lx, ly - 10, 12, 12, std::string("fill=\"") + g.colour + "\"");
        s += Text(lx + 16, ly, std::string(g.letter) + " " + g.label, 12, "start");
        lx += 115;
    }
    double lx2 = G::kLeft;
    const double ly2 = ly + 22;
    // The second legend row moves a running x along, so when the boosts entry is left out the
    // later ones close up: the star line's sample starts at 70 instead of 270.
    if (boosted) {
        s += Rect(lx2, ly2 - 10, 12, 12, "fill=\"#8e44ad\" fill-opacity=\"0.3\" stroke=\"#8e44ad\"");
        s += Text(lx2 + 16, ly2, "pale: win rate with boosts", 12, "start");
        lx2 += 200;
    }
    s += "<line x1=\"" + Num(lx2) + "\" y1=\"" + Num(ly2 - 4) + "\" x2=\"" + Num(lx2 + 14) + "\" y2=\"" +
         Num(ly2 - 4) + "\" stroke=\"#b07d00\" stroke-width=\"2\"/>\n";
    s += Text(lx2 + 18, ly2, "mean stars", 12, "start");
    lx2 += 110;
    s += Rect(lx2, ly2 - 7, 12, 3, "fill=\"#333333\"");
    s += Text(lx2 + 16, ly2, "milestone", 12, "start");
    lx2 += 100;
    s += "<line x1=\"" + Num(lx2) + "\" y1=\"" + Num(ly2 - 4) + "\" x2=\"" + Num(lx2 + 14) + "\" y2=\"" +
         Num(ly2 - 4) + "\" stroke=\"#c0392b\" stroke-dasharray=\"4 3\"/>\n";
    s += Text(lx2 + 18, ly2, "10 % floor", 12, "start");
    s += "</svg>\n";
    return s;
}

std::vector<std::string> CurveProblems(const std::vector<LevelSummary>& levels) {
    std::vector<std::string> out;
    auto name = [&](size_t i) { return "level " + std::to_string(i + 1) + " (" + levels[i].name + ")"; };
    auto pct = [](double v) { return Num(v) + " %"; };
    // Far enough below zero that the first easier level passes: at index 1 the distance is 1001.
    int lastBreather = -1000;
    for (size_t i = 0; i < levels.size(); ++i) {
        const double w = levels[i].WinRate();
        // Without a result WinRate gives 0, which would read as a level nobody can win, so the
        // level gets this one message and skips the other tests.
        if (levels[i].plays == 0) {
            out.push_back(name(i) + ": no play reached a result");
            continue;
        }
        // The same 10 % as the dashed floor line in ChartSvg; change both together.
        if (w < 10) out.push_back(name(i) + ": won " + pct(w) + ", less than 10 %");
        if (i == 0) continue;
        const double before = levels[i - 1].WinRate();
        if (w > before) {
            const int at = static_cast<int>(i);
            // A distance of exactly 5 is allowed. The mark moves even when the breather came too
            // early: with easier levels 4, 7 and 11, level 7 is reported (3 after 4), and so is
            // 11, as it is measured from 7.
            if (at - lastBreather < 5)
                out.push_back(name(i) + ": won " + pct(w) + ", easier than the level before (" + pct(before) +
                              ") only " + std::to_string(at - lastBreather) +
                              " levels after the breather at level " + std::to_string(lastBreather + 1));
            lastBreather = at;
        }
        // The drop is in percentage points, not a ratio: from 80 to 45 passes, from 80 to 44 is
        // reported.
        if (before - w > 35)
            out.push_back(name(i) + ": won " + pct(w) + ", " + Num(before - w) +
                          " points harder than the level before (" + pct(before) + "), more than 35");
        // Equal rates count as a break here, since a milestone has to be strictly harder. One that
        // is easier than its predecessor can be reported by the breather rule too.
        if ((i + 1) % 10 == 0) {
            if (w >= before)
                out.push_back(name(i) + ": a milestone, but won " + pct(w) +
                              ", not harder than the level before (" + pct(before) + ")");
            // The size test comes first, so a milestone that ends the pack is compared with its
            // predecessor alone.
            if (i + 1 < levels.size() && w >= levels[i + 1].WinRate())
                out.push_back(name(i) + ": a milestone, but won " + pct(w) +
                              ", not harder than the level after (" + pct(levels[i + 1].WinRate()) + ")");
        }
    }
    return out;
}

}  // namespace mirlobo::bot
