// mirlobo-bot FILES... [--plays N] [--seed S] [--jobs J]: plays every level text N times
// headless (play k with seed S + k) and prints the difficulty report, one row per level.
// The game keeps process-wide statics (the engine, Time, Input, Random, the settings store,
// the board controller), so plays run in parallel as child processes of this program
// ("--worker"), one per job, each playing one task at a time over a pair of pipes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/level_data.h"
#include "platform/core/log.h"
#include "platform/io/resources.h"
#include "progress/init_script.h"
#include "tools/bot/bot_play.h"

extern char** environ;

using namespace mirlobo;
using namespace mirlobo::bot;

namespace {

constexpr const char* kUsage =
    "usage: mirlobo-bot FILE... [--plays N] [--seed S] [--jobs J]\n"
    "Plays each level text N times (default 10) headless, play k with seed S + k (default 1),\n"
    "in J processes at once (default: one per core), and prints the difficulty report with the\n"
    "levels in natural order of their file names.\n";

struct Options {
    std::vector<std::string> files;
    int plays = 10;
    uint64_t seed = 1;
    int jobs = 0;
    bool worker = false;
};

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
        if (std::isdigit(static_cast<unsigned char>(a[i])) &&
            std::isdigit(static_cast<unsigned char>(b[j]))) {
            size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            const std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
            const size_t za = na.find_first_not_of('0'), zb = nb.find_first_not_of('0');
            const std::string ta = za == std::string::npos ? "" : na.substr(za);
            const std::string tb = zb == std::string::npos ? "" : nb.substr(zb);
            if (ta.size() != tb.size()) return ta.size() < tb.size();
            if (ta != tb) return ta < tb;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

std::optional<Options> ParseArgs(int argc, char** argv, std::string& error) {
    Options o;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--worker") {
            o.worker = true;
            continue;
        }
        if (arg == "--plays" || arg == "--seed" || arg == "--jobs") {
            if (a + 1 >= argc) {
                error = arg + " needs a number";
                return std::nullopt;
            }
            const std::string value = argv[++a];
            const auto n = ParseNumber(value);
            const long long lowest = arg == "--seed" ? 0 : 1;
            if (!n || *n < lowest || *n > 1000000000) {
                error = arg + " " + value + ": expected a whole number from " + std::to_string(lowest);
                return std::nullopt;
            }
            if (arg == "--plays")
                o.plays = static_cast<int>(*n);
            else if (arg == "--seed")
                o.seed = static_cast<uint64_t>(*n);
            else
                o.jobs = static_cast<int>(*n);
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return std::nullopt;
        }
        o.files.push_back(arg);
    }
    if (!o.worker && o.files.empty()) {
        error = "no level file given";
        return std::nullopt;
    }
    // Level files are reported in natural order (2.txt before 10.txt), as a shell glob does not.
    std::stable_sort(o.files.begin(), o.files.end(), NaturalLess);
    if (o.jobs == 0) o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return o;
}

// ---- The worker: "PLAY id seed path" in, "RESULT id ..." out, one line each. ----

std::string OneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\t' || c == '\r') c = ' ';
    return s;
}

std::string EncodeResult(int id, const PlayResult& r, int logErrors, const std::string& firstLogError) {
    std::ostringstream out;
    out << "RESULT " << id << ' ' << r.won << ' ' << r.stars << ' ' << r.score << ' '
        << static_cast<int>(r.limitType) << ' ' << r.left << ' ' << r.moves << ' ' << r.removed << ' '
        << r.gameSeconds << ' ' << r.wallSeconds << ' ' << logErrors << ' ' << r.coveredCells.size();
    for (const auto& [c, row] : r.coveredCells) out << ' ' << c << ' ' << row;
    out << '\t' << OneLine(r.error) << '\t' << OneLine(firstLogError) << '\n';
    return out.str();
}

struct TaskResult {
    PlayResult play;
    int logErrors = 0;
    std::string firstLogError;
};

std::optional<std::pair<int, TaskResult>> DecodeResult(const std::string& line) {
    const size_t tab1 = line.find('\t');
    if (line.rfind("RESULT ", 0) != 0 || tab1 == std::string::npos) return std::nullopt;
    const size_t tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) return std::nullopt;
    std::istringstream in(line.substr(7, tab1 - 7));
    int id = 0, won = 0, limit = 0;
    TaskResult t;
    PlayResult& r = t.play;
    if (!(in >> id >> won >> r.stars >> r.score >> limit >> r.left >> r.moves >> r.removed >> r.gameSeconds >>
          r.wallSeconds >> t.logErrors))
        return std::nullopt;
    size_t covered = 0;
    if (!(in >> covered) || covered > 10000) return std::nullopt;
    for (size_t k = 0; k < covered; ++k) {
        int c = 0, row = 0;
        if (!(in >> c >> row)) return std::nullopt;
        r.coveredCells.emplace_back(c, row);
    }
    r.won = won != 0;
    r.limitType = static_cast<LIMIT>(limit);
    r.error = line.substr(tab1 + 1, tab2 - tab1 - 1);
    t.firstLogError = line.substr(tab2 + 1);
    return std::make_pair(id, t);
}

int RunWorker() {
    // The game's log lines would drown the report; they are counted and the first error is
    // sent along with the result instead.
    Log::SetMinLevel(LogLevel::Off);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string word, path;
        int id = 0;
        uint64_t seed = 0;
        if (!(in >> word >> id >> seed) || word != "PLAY") {
            std::cerr << "mirlobo-bot worker: malformed task \"" << line << "\"\n";
            return 2;
        }
        std::getline(in >> std::ws, path);
        PlayResult r;
        int logErrors = 0;
        std::string firstLogError;
        if (const auto text = Resources::ReadFile(path)) {
            LogCapture capture;
            r = PlayLevel(*text, seed);
            for (const LogLine& l : capture.lines())
                if (l.level >= LogLevel::Error) {
                    if (logErrors++ == 0) firstLogError = l.text;
                }
        } else {
            r.error = path + ": cannot read the file";
        }
        std::cout << EncodeResult(id, r, logErrors, firstLogError) << std::flush;
    }
    return 0;
}

// ---- The parent: tasks handed to worker processes as they become free. ----

struct Task {
    int level = 0;  // index into the file list
    uint64_t seed = 0;
};

struct Worker {
    pid_t pid = -1;
    int in = -1;   // the worker's standard input
    int out = -1;  // the worker's standard output
    std::string buffer;
    int task = -1;  // the task being played, -1 when free
};

bool Spawn(Worker& w, const std::string& self) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0) return false;
    if (pipe(fromChild) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return false;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&fa, fromChild[1], 1);
    posix_spawn_file_actions_addclose(&fa, toChild[0]);
    posix_spawn_file_actions_addclose(&fa, toChild[1]);
    posix_spawn_file_actions_addclose(&fa, fromChild[0]);
    posix_spawn_file_actions_addclose(&fa, fromChild[1]);
    std::string worker = "--worker";
    char* args[] = {const_cast<char*>(self.c_str()), worker.data(), nullptr};
    const int rc = posix_spawn(&w.pid, self.c_str(), &fa, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&fa);
    close(toChild[0]);
    close(fromChild[1]);
    if (rc != 0) {
        close(toChild[1]);
        close(fromChild[0]);
        return false;
    }
    fcntl(toChild[1], F_SETFD, FD_CLOEXEC);
    fcntl(fromChild[0], F_SETFD, FD_CLOEXEC);
    w.in = toChild[1];
    w.out = fromChild[0];
    w.buffer.clear();
    w.task = -1;
    return true;
}

bool WriteAll(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// How a worker that closed its output ended.
std::string ExitText(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return "the worker process was lost";
    if (WIFSIGNALED(status))
        return std::string("the worker process died of signal ") + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    return "the worker process stopped with status " + std::to_string(WEXITSTATUS(status));
}

std::vector<TaskResult> RunTasks(const std::vector<Task>& tasks, const std::vector<std::string>& files,
                                 int jobs, const std::string& self) {
    std::vector<TaskResult> results(tasks.size());
    std::deque<int> todo;
    for (size_t k = 0; k < tasks.size(); ++k) todo.push_back(static_cast<int>(k));
    std::vector<Worker> workers(
        static_cast<size_t>(std::min<size_t>(static_cast<size_t>(jobs), tasks.size())));
    auto handOut = [&](Worker& w) {
        if (todo.empty()) {
            if (w.in >= 0) close(w.in);  // no more work: the worker ends
            w.in = -1;
            return;
        }
        const int k = todo.front();
        todo.pop_front();
        const Task& t = tasks[static_cast<size_t>(k)];
        w.task = k;
        const std::string line = "PLAY " + std::to_string(k) + " " + std::to_string(t.seed) + " " +
                                 files[static_cast<size_t>(t.level)] + "\n";
        if (!WriteAll(w.in, line)) {
            results[static_cast<size_t>(k)].play.error = "could not hand the play to a worker";
            w.task = -1;
        }
    };
    for (Worker& w : workers) {
        if (!Spawn(w, self)) {
            std::fprintf(stderr, "mirlobo-bot: cannot start a worker process: %s\n", std::strerror(errno));
            w.pid = -1;
            continue;
        }
        handOut(w);
    }
    while (true) {
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
        for (Worker& w : workers)
            if (w.out >= 0) {
                fds.push_back({w.out, POLLIN, 0});
                owners.push_back(&w);
            }
        if (fds.empty()) break;
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (size_t f = 0; f < fds.size(); ++f) {
            if (!(fds[f].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = *owners[f];
            char buf[4096];
            const ssize_t n = read(w.out, buf, sizeof buf);
            if (n > 0) {
                w.buffer.append(buf, static_cast<size_t>(n));
                size_t nl;
                while ((nl = w.buffer.find('\n')) != std::string::npos) {
                    const std::string line = w.buffer.substr(0, nl);
                    w.buffer.erase(0, nl + 1);
                    const auto decoded = DecodeResult(line);
                    if (!decoded || decoded->first != w.task) {
                        if (w.task >= 0)
                            results[static_cast<size_t>(w.task)].play.error = "unreadable worker answer";
                    } else {
                        results[static_cast<size_t>(w.task)] = decoded->second;
                    }
                    w.task = -1;
                    handOut(w);
                }
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // The worker closed its output: it ended, normally or not.
            close(w.out);
            w.out = -1;
            if (w.in >= 0) close(w.in);
            w.in = -1;
            const std::string how = ExitText(w.pid);
            if (w.task >= 0) {
                results[static_cast<size_t>(w.task)].play.error = how;
                w.task = -1;
                if (!todo.empty() && Spawn(w, self)) handOut(w);
            }
        }
    }
    for (const int k : todo)
        results[static_cast<size_t>(k)].play.error = "no worker process was left to play it";
    return results;
}

// ---- The report. ----

struct LevelInfo {
    std::string name;
    Target target = Target::SCORE;
    LIMIT limitType = LIMIT::MOVES;
    int limit = 0;
};

std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

void PrintTable(const std::vector<std::vector<std::string>>& rows) {
    std::vector<size_t> width;
    for (const auto& r : rows)
        for (size_t c = 0; c < r.size(); ++c) {
            if (width.size() <= c) width.push_back(0);
            width[c] = std::max(width[c], r[c].size());
        }
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string line;
        for (size_t c = 0; c < rows[i].size(); ++c) {
            const std::string& cell = rows[i][c];
            const std::string pad(width[c] - cell.size(), ' ');
            // The first three columns are text and read left-aligned; numbers are right-aligned.
            line += c < 3 ? cell + pad : pad + cell;
            if (c + 1 < rows[i].size()) line += "  ";
        }
        std::printf("%s\n", line.c_str());
        if (i == 0) {
            size_t total = 0;
            for (size_t w : width) total += w + 2;
            std::printf("%s\n", std::string(total - 2, '-').c_str());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto opt = ParseArgs(argc, argv, error);
    if (!opt) {
        std::fprintf(stderr, "mirlobo-bot: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (opt->worker) return RunWorker();

    // Every file is read and checked before anything is played.
    std::vector<LevelInfo> infos;
    bool bad = false;
    for (const std::string& f : opt->files) {
        const auto text = Resources::ReadFile(f);
        if (!text) {
            std::fprintf(stderr, "%s: error: cannot read the file\n", f.c_str());
            bad = true;
            continue;
        }
        const LevelParse p = ParseLevelText(*text, LevelData{}, DefaultIngredientCatalogue(), f);
        for (const LevelError& e : p.errors) {
            std::fprintf(stderr, "%s:%d: error: %s\n", f.c_str(), e.line, e.message.c_str());
            bad = true;
        }
        LevelInfo info;
        info.name = std::filesystem::path(f).filename().string();
        info.target = p.data.target;
        info.limitType = p.data.limitType;
        info.limit = p.data.Limit;
        infos.push_back(info);
    }
    if (bad) return 2;

    std::vector<Task> tasks;
    for (size_t l = 0; l < opt->files.size(); ++l)
        for (int k = 0; k < opt->plays; ++k)
            tasks.push_back({static_cast<int>(l), opt->seed + static_cast<uint64_t>(k)});
    signal(SIGPIPE, SIG_IGN);
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const auto wallStart = std::chrono::steady_clock::now();
    const std::vector<TaskResult> results = RunTasks(tasks, opt->files, opt->jobs, self);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    std::vector<std::vector<std::string>> rows{{"level", "goal", "limit", "plays", "won", "stars", "left",
                                                "score", "moves", "pieces/move", "game s/wall s"}};
    std::vector<std::string> problems;
    double allGame = 0, allWall = 0;
    int failedPlays = 0;
    for (size_t l = 0; l < infos.size(); ++l) {
        const LevelInfo& info = infos[l];
        int played = 0, won = 0, stars = 0, moves = 0, left = 0, logErrors = 0;
        double score = 0, game = 0, wallSum = 0;
        int64_t removed = 0;
        std::set<std::pair<int, int>> covered;
        for (size_t k = 0; k < tasks.size(); ++k) {
            if (tasks[k].level != static_cast<int>(l)) continue;
            const TaskResult& t = results[k];
            const PlayResult& r = t.play;
            covered.insert(r.coveredCells.begin(), r.coveredCells.end());
            logErrors += t.logErrors;
            if (t.logErrors > 0)
                problems.push_back(opt->files[l] + " seed " + std::to_string(tasks[k].seed) + ": " +
                                   std::to_string(t.logErrors) + " error lines, first: " + t.firstLogError);
            if (!r.error.empty()) {
                ++failedPlays;
                problems.push_back(opt->files[l] + " seed " + std::to_string(tasks[k].seed) + ": " + r.error);
                continue;
            }
            ++played;
            won += r.won;
            stars += r.stars;
            if (r.won) left += r.left;
            score += r.score;
            moves += r.moves;
            removed += r.removed;
            game += r.gameSeconds;
            wallSum += r.wallSeconds;
        }
        if (!covered.empty()) {
            std::string cells;
            for (const auto& [c, row] : covered) cells += " " + std::to_string(c) + "," + std::to_string(row);
            problems.push_back(opt->files[l] + ": the interface covers cells" + cells +
                               " (a press there never reaches the board)");
        }
        allGame += game;
        allWall += wallSum;
        const std::string limit =
            std::to_string(info.limit) + (info.limitType == LIMIT::TIME ? " s" : " moves");
        rows.push_back({info.name, std::string(Name(info.target)), limit, std::to_string(played),
                        played ? Fixed(100.0 * won / played, 0) + "%" : "-",
                        played ? Fixed(static_cast<double>(stars) / played, 2) : "-",
                        won ? Fixed(static_cast<double>(left) / won, 1) : "-",
                        played ? Fixed(score / played, 0) : "-",
                        played ? Fixed(static_cast<double>(moves) / played, 1) : "-",
                        moves ? Fixed(static_cast<double>(removed) / moves, 2) : "-",
                        wallSum > 0 ? Fixed(game / wallSum, 0) : "-"});
    }
    PrintTable(rows);
    std::printf(
        "\nwon: plays that met the goal; stars, score and moves: means over all plays; left: mean moves or\n"
        "seconds left when the goal was met (won plays only); pieces/move: pieces removed from the board "
        "per\n"
        "chain, with what its lines and bonus flowers took along; game s/wall s: game time simulated per\n"
        "second of one core.\n");
    std::printf(
        "\n%zu plays in %.1f s on %d processes: %.0f game seconds, %.0f game s per wall s in all, %.0f per "
        "core.\n",
        tasks.size(), wall, std::min<int>(opt->jobs, static_cast<int>(tasks.size())), allGame,
        wall > 0 ? allGame / wall : 0, allWall > 0 ? allGame / allWall : 0);
    if (!problems.empty()) {
        std::printf("\nproblems:\n");
        for (const std::string& p : problems) std::printf("  %s\n", p.c_str());
    }
    return failedPlays > 0 ? 1 : 0;
}
