// mirlobo-bot FILES... [--plays N] [--seed S] [--jobs J] [--boosts] [--pace SECONDS] [--suggest-stars]
// [--star-rates A/B/C] [--chart FILE.svg] [--check-curve]: plays every level text N times headless
// (play k with seed S + k) and prints the difficulty report, one row per level; draws it as a
// chart and checks the pack's difficulty curve.
// mirlobo-bot FILES... --soak N [--seed S] [--jobs J]: plays the levels round and round, with
// fresh seeds, until N moves are made, and checks the board's invariants after every cascade.
// Plays run on J threads of this process; each play has a context of its own (the engine,
// Time, Input, Random, the settings store, the board controller), so they share nothing.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "board/level_data.h"
#include "platform/core/log.h"
#include "platform/io/resources.h"
#include "progress/init_script.h"
#include "sim/estimate.h"
#include "sim/level_play.h"
#include "tools/bot/chart.h"
#include "tools/bot/report.h"

using namespace mirlobo;
using namespace mirlobo::sim;
using namespace mirlobo::bot;

namespace {

// The defaults and limits in this text are written by hand. A change to the defaults in Options,
// the checks in ParseArgs or the thresholds in CurveProblems has to be repeated here.
constexpr const char* kUsage =
    "usage: mirlobo-bot FILE... [--plays N] [--seed S] [--jobs J] [--boosts] [--pace SECONDS]\n"
    "                   [--suggest-stars] [--star-rates A/B/C] [--chart FILE.svg] [--check-curve]\n"
    "Plays each level text N times (default 10) headless, play k with seed S + k (default 1),\n"
    "on J threads at once (default: one per core), and prints the difficulty report with the\n"
    "levels in natural order of their file names. With --boosts each seed is played again with\n"
    "boosts, and the report shows how much they raise the win rate. --pace plays at a person's pace:\n"
    "the bot looks at the still board for SECONDS of game time before each chain (the clock of a time\n"
    "level runs meanwhile). --suggest-stars lists per level the plays that ended with 0, 1, 2 and 3\n"
    "stars and the star scores reached in 90 %, 60 % and 25 % of the plays (--star-rates sets the\n"
    "three shares, in percent, each below the one before). --chart writes the report as\n"
    "an SVG chart (win rate and mean stars per level, goal and limit kinds marked). --check-curve\n"
    "fails (status 1) when the win rates break the rules of a pack's difficulty curve: every level\n"
    "won at least 10 % of the time, a level easier than the one before only as a breather at most\n"
    "every fifth level, no level more than 35 points harder than the one before, and every tenth\n"
    "level harder than both of its neighbours.\n"
    "--soak N instead plays the levels in turn, seed after seed, until N moves are made, checks the\n"
    "board's invariants after every cascade and fails (status 1) on the first broken one.\n";

// The initial values are what applies when an option is absent; ParseArgs overwrites those that
// are given.
struct Options {
    std::vector<std::string> files;
    int plays = 10;
    uint64_t seed = 1;
    // 0 means not given. The command line can't set it, as the lowest accepted number is 1, and
    // ParseArgs replaces it with the core count before returning.
    int jobs = 0;
    bool boosts = false;
    std::string chart;  // the SVG file to write, none when empty
    bool checkCurve = false;
    long long soak = 0;  // moves to play in the soak, 0 for the report
    // Its reactionSeconds serves twice: main copies it into the play options, and PrintReport gets
    // it with the rest.
    ReportOptions report;
};

// Accepts a string only if strtoll reads it to its end, so "12x" and "abc" give nullopt. errno is
// cleared first because strtoll sets it on overflow but doesn't reset it on success.
std::optional<long long> ParseNumber(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno || *end) return std::nullopt;
    return v;
}

// Compares names with runs of digits taken as numbers.
bool NaturalLess(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // The casts matter for file names with bytes above 127: where char is signed, passing a
        // negative value to isdigit is undefined.
        if (std::isdigit(static_cast<unsigned char>(a[i])) &&
            std::isdigit(static_cast<unsigned char>(b[j]))) {
            size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            // The runs are compared as text instead of being converted, so a run of digits of any
            // length can't overflow.
            const std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
            // Leading zeros are dropped so that length tells size: "007" becomes "7", and a run of
            // zeros becomes empty.
            const size_t za = na.find_first_not_of('0'), zb = nb.find_first_not_of('0');
            const std::string ta = za == std::string::npos ? "" : na.substr(za);
            const std::string tb = zb == std::string::npos ? "" : nb.substr(zb);
            // Without leading zeros the longer run is the larger number, so 9 comes before 10; at
            // equal length the order of the text is the order of the numbers.
            if (ta.size() != tb.size()) return ta.size() < tb.size();
            if (ta != tb) return ta < tb;
            // Equal numbers may be written with different lengths, such as "02" and "2", so each
            // index jumps past its own run.
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    // One name ran out, and the one with nothing left comes first. The remainders are compared,
    // not the full sizes, so "02.txt" and "2.txt" count as equal and the stable sort keeps their
    // given order.
    return a.size() - i < b.size() - j;
}

// Stops at the first mistake, with its message in error and nullopt returned. An option that takes
// a value moves the index past it, so the value is not taken for a level file.
std::optional<Options> ParseArgs(int argc, char** argv, std::string& error) {
    Options o;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--plays" || arg == "--seed" || arg == "--jobs" || arg == "--soak") {
            if (a + 1 >= argc) {
                error = arg + " needs a number";
                return std::nullopt;
            }
            const std::string value = argv[++a];
            const auto n = ParseNumber(value);
            // A seed may be 0, but a count may not: for the soak, 0 already stands for running the
            // report instead.
            const long long lowest = arg == "--seed" ? 0 : 1;
            // The upper bound also makes the casts to int below lossless.
            if (!n || *n < lowest || *n > 1000000000) {
                error = arg + " " + value + ": expected a whole number from " + std::to_string(lowest);
                return std::nullopt;
            }
            if (arg == "--plays")
                o.plays = static_cast<int>(*n);
            else if (arg == "--seed")
                o.seed = static_cast<uint64_t>(*n);
            else if (arg == "--soak")
                o.soak = *n;
            else
                o.jobs = static_cast<int>(*n);
            continue;
        }
        if (arg == "--pace") {
            char* end = nullptr;
            const double v = a + 1 < argc ? std::strtod(argv[a + 1], &end) : 0;
            // The missing argument is tested first, because end is still null then. An empty
            // string is caught by end not having moved, and the negated range test refuses "nan"
            // as well, since NaN fails both comparisons.
            if (a + 1 >= argc || end == argv[a + 1] || *end || !(v >= 0 && v <= 60)) {
                error = "--pace needs the seconds of a move, from 0 to 60";
                return std::nullopt;
            }
            o.report.reactionSeconds = static_cast<float>(v);
            ++a;
            continue;
        }
        if (arg == "--suggest-stars") {
            o.report.suggestStars = true;
            continue;
        }
        if (arg == "--star-rates") {
            int r[3] = {0, 0, 0};
            char tail = 0;
            // The extra %c catches anything after the third number: "90/60/25%" converts four
            // items instead of three and is refused. The rates must fall strictly and stay above
            // 0.
            if (a + 1 >= argc || std::sscanf(argv[a + 1], "%d/%d/%d%c", &r[0], &r[1], &r[2], &tail) != 3 ||
                !(100 >= r[0] && r[0] > r[1] && r[1] > r[2] && r[2] > 0)) {
                error =
                    "--star-rates needs three percentages of the plays, each below the one before "
                    "(e.g. 90/60/25)";
                return std::nullopt;
            }
            o.report.starRates = {static_cast<double>(r[0]), static_cast<double>(r[1]),
                                  static_cast<double>(r[2])};
            // Giving the rates turns the star suggestions on, so --suggest-stars isn't needed
            // beside them.
            o.report.suggestStars = true;
            ++a;
            continue;
        }
        if (arg == "--boosts") {
            o.boosts = true;
            continue;
        }
        if (arg == "--check-curve") {
            o.checkCurve = true;
            continue;
        }
        if (arg == "--chart") {
            if (a + 1 >= argc) {
                error = "--chart needs a file name";
                return std::nullopt;
            }
            o.chart = argv[++a];
            continue;
        }
        // A lone "-" is not treated as an option and goes on as a file name.
        if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return std::nullopt;
        }
        o.files.push_back(arg);
    }
    // Tested after the loop, so files and options may come in any order.
    if (o.files.empty()) {
        error = "no level file given";
        return std::nullopt;
    }
    // Level files are reported in natural order (2.txt before 10.txt), as a shell glob does not.
    std::stable_sort(o.files.begin(), o.files.end(), NaturalLess);
    // hardware_concurrency may return 0 when the number is unknown; the maximum keeps at least one
    // thread.
    if (o.jobs == 0) o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return o;
}

// The tasks played on the threads: results[k] is the play of tasks[k], whatever thread played it.
std::vector<TaskResult> RunTasks(const std::vector<Task>& tasks, const std::vector<std::string>& texts,
                                 int jobs, const PlayOptions& base, bool checkInvariants = false) {
    std::vector<PlayJob> plays;
    for (const Task& t : tasks) {
        // The job holds a pointer into texts, so the vector must stay alive and unchanged until
        // RunPlays returns. The options are a copy of base, so setting the boosts of one job
        // doesn't touch the next.
        PlayJob job{&texts[static_cast<size_t>(t.level)], t.seed, base};
        job.options.boosts = t.boosts;
        job.options.checkInvariants = checkInvariants;
        plays.push_back(job);
    }
    std::vector<TaskResult> results;
    // The results keep the order in which RunPlays returns them. The dereference relies on a value
    // being present in each slot.
    for (std::optional<TaskResult>& r : RunPlays(plays, jobs)) results.push_back(std::move(*r));
    return results;
}

// The soak: rounds over every level, play k of level l with seed S + round, on the threads,
// until the moves reach the goal; prints one line a round and the first broken invariant.
int Soak(const Options& o, const std::vector<std::string>& texts) {
    long long moves = 0, cascades = 0, plays = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    // The goal is tested between whole rounds, so the total can pass it: with 60 moves a round and
    // a goal of 100, the soak ends after two rounds with 120. Each round adds one to the seed, so
    // the levels get fresh plays.
    for (uint64_t round = 0; moves < o.soak; ++round) {
        std::vector<Task> tasks;
        // One task per level in file order, which is why index k below also finds the file's name.
        for (size_t l = 0; l < o.files.size(); ++l)
            tasks.push_back({static_cast<int>(l), o.seed + round, false});
        // Default options apply here, so --pace and --boosts have no effect on a soak; the last
        // argument turns the invariant checks on.
        const std::vector<TaskResult> results = RunTasks(tasks, texts, o.jobs, PlayOptions{}, true);
        for (size_t k = 0; k < tasks.size(); ++k) {
            const PlayResult& p = results[k].play;
            moves += p.moves;
            cascades += p.cascadesChecked;
            ++plays;
            // With several broken plays in one round, the first in file order is reported, not the
            // first in time. The printed file and seed are what is needed to play it again.
            if (!p.invariantError.empty()) {
                std::printf("%s, seed %llu: %s\n", o.files[k].c_str(),
                            static_cast<unsigned long long>(tasks[k].seed), p.invariantError.c_str());
                return 1;
            }
        }
        // Measured from the start of the soak, not of the round, like the totals printed beside
        // it.
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        std::printf("round %llu: %lld moves, %lld cascades checked, %lld plays, %.0f s\n",
                    static_cast<unsigned long long>(round + 1), moves, cascades, plays, wall);
        // Output to a pipe or file is buffered, so without the flush the progress of a long soak
        // would show up late.
        std::fflush(stdout);
    }
    std::printf("soak: %lld moves over %zu levels, every invariant held after %lld cascades\n", moves,
                o.files.size(), cascades);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto opt = ParseArgs(argc, argv, error);
    if (!opt) {
        std::fprintf(stderr, "mirlobo-bot: %s\n%s", error.c_str(), kUsage);
        // Status 2 stands for bad arguments or unusable level files, 1 for a run that found a
        // problem or couldn't write its chart.
        return 2;
    }
    // Every file is read and checked before anything is played.
    std::vector<LevelInfo> infos;
    // Files, infos and texts share one index, which the tasks use as their level number. An
    // unreadable file adds no entry and would shift the rest, but it also sets bad, and main
    // returns before the indices are used.
    std::vector<std::string> texts;
    bool bad = false;
    for (const std::string& f : opt->files) {
        const auto text = Resources::ReadFile(f);
        if (!text) {
            std::fprintf(stderr, "%s: error: cannot read the file\n", f.c_str());
            bad = true;
            continue;
        }
        const LevelParse p = ParseLevelText(*text, LevelData{}, DefaultIngredientCatalogue(), f);
        // The loop goes on after an error, so one run shows the mistakes of all the files given.
        for (const LevelError& e : p.errors) {
            std::fprintf(stderr, "%s:%d: error: %s\n", f.c_str(), e.line, e.message.c_str());
            bad = true;
        }
        // The parsed data serves the report's columns and the chart; the plays themselves get the
        // level's text.
        LevelInfo info;
        info.name = std::filesystem::path(f).filename().string();
        info.target = p.data.target;
        info.limitType = p.data.limitType;
        info.limit = p.data.Limit;
        info.stars = {p.data.star1, p.data.star2, p.data.star3};
        infos.push_back(info);
        texts.push_back(*text);
    }
    if (bad) return 2;
    // The soak replaces the report: it returns here, so --plays, --chart and --check-curve do
    // nothing beside it.
    if (opt->soak > 0) {
        Log::SetMinLevel(LogLevel::Off);
        return Soak(*opt, texts);
    }

    std::vector<Task> tasks;
    for (size_t l = 0; l < opt->files.size(); ++l)
        for (int k = 0; k < opt->plays; ++k) {
            // With boosts the same seed is played a second time right after the plain play, so the
            // two win rates rest on the same seeds. Two levels with three plays each make 6 tasks,
            // or 12 with boosts.
            tasks.push_back({static_cast<int>(l), opt->seed + static_cast<uint64_t>(k), false});
            if (opt->boosts)
                tasks.push_back({static_cast<int>(l), opt->seed + static_cast<uint64_t>(k), true});
        }
    // The game's log lines would drown the report; each play counts its error lines instead.
    Log::SetMinLevel(LogLevel::Off);
    const auto wallStart = std::chrono::steady_clock::now();
    PlayOptions base;
    base.reactionSeconds = opt->report.reactionSeconds;
    const std::vector<TaskResult> results = RunTasks(tasks, texts, opt->jobs, base);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    // From here on status can change to 1 but is not set back to 0, so a later step that succeeds
    // doesn't hide an earlier failure.
    int status = PrintReport(infos, opt->files, tasks, results, wall, opt->jobs, opt->report) > 0 ? 1 : 0;
    const std::vector<LevelSummary> summary = Summarize(infos, tasks, results);
    if (!opt->chart.empty()) {
        std::ofstream out(opt->chart, std::ios::binary | std::ios::trunc);
        out << ChartSvg(summary, opt->plays);
        // Closing before the test brings out errors that appear when the buffer is flushed, such
        // as a full disk; a file that failed to open is caught by the same test.
        out.close();
        if (!out) {
            std::fprintf(stderr, "%s: error: cannot write the chart\n", opt->chart.c_str());
            status = 1;
        } else {
            std::printf("\nchart written to %s\n", opt->chart.c_str());
        }
    }
    // Runs on the same summary as the chart and independently of it, so a chart that couldn't be
    // written doesn't stop the check.
    if (opt->checkCurve) {
        const std::vector<std::string> problems = CurveProblems(summary);
        if (problems.empty()) {
            std::printf("\nthe difficulty curve keeps its rules\n");
        } else {
            std::printf("\nthe difficulty curve breaks its rules:\n");
            for (const std::string& p : problems) std::printf("  %s\n", p.c_str());
            status = 1;
        }
    }
    return status;
}
