#pragma once
// The build tree's programs (the game, the bot, the lint) run as child processes of a test:
// a whole run through the shell, its output and exit status kept, or the game headless,
// driven line by line through pipes to its standard input and from its standard output.
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace mirlobo::testing {

// A program of this build tree: "mirlobo", "mirlobo-bot", "mirlobo-lint" ...
inline std::string ProgramPath(const std::string& name) {
    std::string path = MIRLOBO_BIN_DIR "/";
    return path += name;
}

struct ProgramRun {
    int status = -1;  // the exit status; -1 when it did not exit (a signal) or did not start
    std::string out;  // its standard output
};

// Runs one shell line to its end.
inline ProgramRun RunShell(const std::string& line) {
    ProgramRun r;
    FILE* p = popen(line.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// The game with `args` (shell words; a redirection may end them), without a sound device, its
// standard error in `out` too. `prefix` goes before the program on the line: variables
// (SDL_VIDEODRIVER=...), `env -u NAME`, `timeout 120` ...
inline ProgramRun RunGame(const std::string& args, const std::string& prefix = "") {
    return RunShell("SDL_AUDIODRIVER=dummy " + prefix + " " + ProgramPath("mirlobo") + " " + args + " 2>&1");
}

// The game as a child process that this test talks to: it writes script lines to the game's
// standard input and reads the answers (dumps) from its standard output, one line at a time.
// Its standard error stays the test's. A game still running at the end is killed.
class ChildGame {
  public:
    // Starts `mirlobo ARGS...` without a sound device; started() is false when the pipes or
    // the fork failed (an exec that fails ends the child with status 127).
    explicit ChildGame(const std::vector<std::string>& args) {
        // Both pipes close on exec: the game keeps only the two ends made its standard input
        // and output, and a later child of the test inherits none.
        int toChild[2], fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0) return;
        if (pipe2(fromChild, O_CLOEXEC) != 0) {
            close(toChild[0]), close(toChild[1]);
            return;
        }
        const std::string exe = ProgramPath("mirlobo");
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        if (pid_ < 0) {
            close(toChild[1]), close(fromChild[0]);
            return;
        }
        input_ = toChild[1];
        output_ = fdopen(fromChild[0], "r");
    }
    ChildGame(const ChildGame&) = delete;
    ChildGame& operator=(const ChildGame&) = delete;
    ~ChildGame() {
        Kill();
        if (output_) fclose(output_);
    }

    bool started() const { return pid_ > 0 && output_; }

    // Writes `text` to the game's standard input; false when not all of it could be written.
    bool Send(const std::string& text) {
        size_t done = 0;
        while (input_ >= 0 && done < text.size()) {
            const ssize_t n = write(input_, text.data() + done, text.size() - done);
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return done == text.size();
    }

    // The next line the game wrote, with its line end; empty once its output has ended.
    std::string ReadLine() {
        std::string line;
        if (!output_) return line;
        for (int c; (c = fgetc(output_)) != EOF;) {
            line += static_cast<char>(c);
            if (c == '\n') break;
        }
        return line;
    }

    // Ends the game's standard input: a script read from it ends there.
    void CloseInput() {
        if (input_ >= 0) close(input_);
        input_ = -1;
    }

    // Kills the game at once and returns its wait status (WIFSIGNALED).
    int Kill() {
        if (pid_ > 0 && !waited_) kill(pid_, SIGKILL);
        return Wait();
    }

    // Closes its standard input, waits for the game to end (what it still writes is read and
    // dropped, so it never blocks on a full pipe) and returns its wait status.
    int Wait() {
        CloseInput();
        if (pid_ > 0 && !waited_) {
            while (!ReadLine().empty()) {
            }
            waitpid(pid_, &status_, 0);
            waited_ = true;
        }
        return status_;
    }

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    FILE* output_ = nullptr;
    bool waited_ = false;
    int status_ = 0;
};

}  // namespace mirlobo::testing
