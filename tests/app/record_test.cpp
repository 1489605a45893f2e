// Recorded runs: what a run plays, written as a script, plays back headless to the same dumps.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/recorder.h"
#include "app/scenes.h"
#include "app/script_runner.h"
#include "app/state_dump.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/headless/headless.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/render/render_system.h"
#include "platform/sdl/sdl_device.h"
#include "support/child_program.h"

using namespace mirlobo;
namespace fs = std::filesystem;

namespace {

const std::string kFixtures = MIRLOBO_FIXTURES;

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size())
        s.replace(p, from.size(), to);
    return s;
}

struct Played {
    int status = -1;
    std::string out, err, recording;
    int frames = 0;
    float realSeconds = 0;  // virtual real time when the script ended
};

// Plays a script headless as `mirlobo --headless --script` does. With frameCycle the frames
// take those lengths in turn instead (as a window's frames vary); with record the run is
// recorded.
Played Play(const std::string& text, unsigned seed, const std::vector<float>& frameCycle = {},
            bool record = false) {
    Settings::Use(std::make_unique<MemoryBackend>());
    Resources::ClearOverrides();
    Random::InitState(seed);
    Engine engine;
    HeadlessRunner runner(engine);
    std::ostringstream recorded, out, err;
    std::unique_ptr<Recorder> recorder;
    if (record) recorder = std::make_unique<Recorder>(engine, recorded, seed);
    SceneRequest request;
    request.headless = true;
    request.script = "unused";
    request.recorder = recorder.get();
    EXPECT_EQ(StartScenes(engine, request), -1);
    HeadlessScriptInput input(runner);
    ScriptRunner script(engine, input, out, err);
    script.SetRecorder(recorder.get());
    std::istringstream lines(Replace(text, "@FIXTURES@", kFixtures));
    int n = 0;
    for (std::string line; std::getline(lines, line);) script.AddLine(line, ++n);
    Played r;
    while (!script.finished() && !script.idle()) {
        script.BeforeFrame();
        if (script.idle() || script.finished()) break;
        if (frameCycle.empty())
            RunScriptFrame(script, runner);
        else
            runner.StepFrame(frameCycle[r.frames % frameCycle.size()]);
        EXPECT_LT(++r.frames, 200000) << "the script does not end";
        if (r.frames >= 200000) break;
    }
    script.Finish();
    r.realSeconds = Time::realtimeSinceStartup();
    recorder.reset();
    Resources::ClearOverrides();
    r.status = script.status();
    r.out = out.str();
    r.err = err.str();
    r.recording = recorded.str();
    return r;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = 0; (p = text.find(what, p)) != std::string::npos; p += what.size()) ++n;
    return n;
}

// Chains that bring flowers and refills, played with every kind of input the scripts have.
const char* const kScripts[] = {
    // Two chains on a plain board, the second long enough for a flower.
    "level @FIXTURES@/levels/plain_5x5.txt\n"
    "set 0,0 0\nset 1,0 0\nset 2,0 0\ndrag 0,0 1,0 2,0\nsettle\ndump\n"
    "set 0,4 1\nset 1,4 1\nset 2,4 1\nset 3,4 1\nset 4,4 1\nset 4,3 1\n"
    "drag 0,4 1,4 2,4 3,4 4,4 4,3\nsettle\ndump\n",
    // Cages and a striped piece; the touch is given as press, moves and release.
    "level @FIXTURES@/levels/cages_5x5.txt\n"
    "set 2,2 3 HORIZONTAL_STRIPPED\nset 3,2 3\nset 4,2 3\n"
    "press 2,2\nmove 3,2\nmove 4,2\nrelease\nwait 0.5\ndump\nsettle\ndump\n",
    // Keys and taps between chains, a level started twice.
    "level 1\nwait 0.3\nkey Escape\nwait 0.5\nkey Escape\ntap 2,2\nsettle\ndump\n"
    "level @FIXTURES@/levels/plain_5x5.txt\n"
    "set 0,1 2\nset 1,2 2\nset 2,3 2\ndrag 0,1 1,2 2,3\nsettle\ndump\nexpect moveID 1\n",
    // A chain drawn by the board cursor with a pad's A and stick and the keypad, after a tap
    // (the first key shows the cursor on the middle cell).
    "level @FIXTURES@/levels/plain_5x5.txt\n"
    "set 0,0 3\nset 1,1 3\nset 2,2 3\nset 3,3 1\ntap 4,4\nkey Right\nwait 0.1\npad A\nwait 0.1\n"
    "pad stick -0.9,0.9\nframe 0.0166667\npad stick 0,0\nwait 0.1\nkey Keypad7\nwait 0.1\ndump\n"
    "pad A\nsettle\ndump\nexpect moveID 1\n",
};

TEST(RecordTest, RecordedHeadlessRunsReplayToTheSameDumps) {
    for (const char* text : kScripts) {
        const Played played = Play(text, 7, {}, true);
        ASSERT_EQ(played.status, 0) << text << played.err;
        ASSERT_GE(Count(played.out, "\"state\""), 2) << text;
        EXPECT_GT(Count(played.recording, "\nframe "), 30) << played.recording;
        EXPECT_GE(Count(played.recording, "\ntouch down "), 1) << played.recording;
        EXPECT_EQ(played.recording.find("\nwait"), std::string::npos) << "a recording gives every frame";
        const Played replayed = Play(played.recording, 7, {}, true);
        EXPECT_EQ(replayed.status, 0) << replayed.err;
        EXPECT_EQ(replayed.out, played.out) << text;
        EXPECT_EQ(replayed.frames, played.frames);
        // The replay, recorded, is the same script again.
        EXPECT_EQ(replayed.recording, played.recording);
    }
    // Keys go down and up in the frames they did.
    const Played keys = Play(kScripts[2], 7, {}, true);
    EXPECT_EQ(Count(keys.recording, "\nkey Escape down\nframe "), 2) << keys.recording;
    EXPECT_EQ(Count(keys.recording, "\nkey Escape up\nframe "), 2) << keys.recording;
    // A pad is written as the pad's buttons and stick; the stick's direction keys follow from
    // its place and are not written.
    const Played pad = Play(kScripts[3], 7, {}, true);
    EXPECT_EQ(Count(pad.recording, "\npad A down\nframe "), 2) << pad.recording;
    EXPECT_EQ(Count(pad.recording, "\npad stick -0.9,0.9\nframe "), 1) << pad.recording;
    EXPECT_EQ(Count(pad.recording, "\npad stick 0,0\nframe "), 1) << pad.recording;
    EXPECT_EQ(Count(pad.recording, "\nkey Keypad7 down\nframe "), 1) << pad.recording;
    EXPECT_EQ(Count(pad.recording, "PadStick"), 0) << pad.recording;
}

// Frames of 1/60, 1/30 and 1/144 s in turn, as a window gives them: the replay takes each
// frame's length from the recording, so its dumps are those of the varied run and not of a
// run at 1/60 s.
TEST(RecordTest, VariableFrameTimesReplayFrameByFrame) {
    const std::vector<float> cycle = {1.f / 60, 1.f / 30, 1.f / 144};
    for (const char* text : kScripts) {
        const Played varied = Play(text, 11, cycle, true);
        ASSERT_EQ(varied.status, 0) << varied.err;
        std::set<std::string> lengths;
        std::istringstream in(varied.recording);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("frame ", 0) == 0) lengths.insert(line);
        EXPECT_EQ(lengths.size(), 3u) << varied.recording;
        const Played replayed = Play(varied.recording, 11);
        EXPECT_EQ(replayed.status, 0) << replayed.err;
        EXPECT_EQ(replayed.out, varied.out) << text;
        EXPECT_EQ(replayed.frames, varied.frames);
        EXPECT_FLOAT_EQ(replayed.realSeconds, varied.realSeconds);
    }
    // The frame lengths matter: the cages script at 1/60 s dumps other states.
    EXPECT_NE(Play(kScripts[1], 11).out, Play(kScripts[1], 11, cycle).out);
}

TEST(RecordTest, FrameRunsOneFrameOfItsLengthWithEveryEventFedBefore) {
    const Played r = Play("frame 0.25\nframe 0\nframe 0.125\n", 1);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.frames, 3);
    EXPECT_FLOAT_EQ(r.realSeconds, 0.375f);
    // Touches and keys fed before a frame all reach the engine in it, in order.
    const Played fed = Play(
        "touch down 10,20\ntouch move 30.5,40.25\nkey A down\ntouch up 30.5,40.25 2\nframe 0.1\n"
        "key A up\nframe 0.05\n",
        1, {}, true);
    EXPECT_EQ(fed.status, 0) << fed.err;
    EXPECT_EQ(fed.frames, 2);
    EXPECT_NE(fed.recording.find("screen 540x960\ntouch down 10,20\ntouch move 30.5,40.25\nkey A down\n"
                                 "touch up 30.5,40.25 2\nframe 0.1\nkey A up\nframe 0.05\n"),
              std::string::npos)
        << fed.recording;
}

// A press and its release in one frame (a click, a touchpad tap) reach the game in two frames,
// the release held back to the second; each is written once, in the frame it was fed, and the
// replay records the same lines again.
TEST(RecordTest, EachTouchIsWrittenOnceWhereItWasFed) {
    struct Case {
        const char* fed;  // the touches of the first frame
        int downs, ups;
    } cases[] = {
        {"touch down 100,200\ntouch up 100,200\n", 1, 1},
        {"touch down 100,200\ntouch up 100,200\ntouch down 120,200\n", 2, 1},
        {"touch down 100,200\ntouch up 100,200\ntouch down 120,200\ntouch up 120,200\n", 2, 2},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(c.fed) + "frame 0.016\nframe 0.016\nframe 0.016\nframe 0.016\n";
        const Played played = Play(text, 3, {}, true);
        ASSERT_EQ(played.status, 0) << played.err;
        EXPECT_EQ(Count(played.recording, "\ntouch down "), c.downs) << c.fed << played.recording;
        EXPECT_EQ(Count(played.recording, "\ntouch up "), c.ups) << c.fed << played.recording;
        EXPECT_NE(
            played.recording.find("screen 540x960\n" + std::string(c.fed) + "frame 0.016\nframe 0.016\n"),
            std::string::npos)
            << played.recording;
        EXPECT_EQ(Play(played.recording, 3, {}, true).recording, played.recording);
    }
}

// The program itself.
int RunProgram(const std::string& command, std::string* output) {
    // The window, where one is opened, on SDL's dummy video driver: no display is needed.
    const mirlobo::testing::ProgramRun run = mirlobo::testing::RunGame(command, "SDL_VIDEODRIVER=dummy");
    *output = run.out;
    return run.status;
}

// The dump lines of a program's output (the log lines differ between window and headless).
std::string Dumps(const std::string& out) {
    std::string dumps;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("{\"state\"", 0) == 0) dumps += line + "\n";
    return dumps;
}

// The dumps without what depends on the wall clock (the life clock and the stored departure
// time): a window run reads the real date and time, its headless replay a clock of its own.
std::string WithoutWallClock(std::string dumps) {
    static const std::regex kClock(R"("RestLifeTimer":[^,]*,"lifeLabel":"[^"]*",)");
    static const std::regex kStore(R"("store":\{[^}]*\})");
    return std::regex_replace(std::regex_replace(dumps, kClock, ""), kStore, "");
}

struct TempDir {
    fs::path path;
    // One folder per process: two runs of the suite on one machine must not share it.
    explicit TempDir(const std::string& name)
        : path(fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name) << Replace(text, "@FIXTURES@", kFixtures);
        return (path / name).string();
    }
    std::string Read(const std::string& name) const {
        std::ifstream f(path / name);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
};

// Plays a script file the way the window does (SceneDriver): every frame the script feeds its
// touches and keys straight to Input after the frame's own events, and the frame is as long as
// a `frame` line says (else 1/60 s). What the script prints is caught from standard output.
Played PlayAsWindow(const std::string& path, unsigned seed) {
    Settings::Use(std::make_unique<MemoryBackend>());
    Resources::ClearOverrides();
    Random::InitState(seed);
    Engine engine;
    HeadlessRunner runner(engine);  // the screen's size and a silent audio device; no frames
    SceneRequest request;
    request.headless = true;
    request.script = path;
    EXPECT_EQ(StartScenes(engine, request), -1);
    std::ostringstream out;
    std::streambuf* const stdoutBuffer = std::cout.rdbuf(out.rdbuf());
    Played r;
    {
        SceneDriver driver(engine, request);
        while (r.frames < 200000) {
            Input::BeginFrame();  // where the window takes its own events
            driver.BeforeFrame();
            if (driver.finished()) break;
            engine.Tick(driver.frameSeconds().value_or(HeadlessRunner::kFrame));
            ++r.frames;
        }
        r.status = driver.exitStatus();
    }
    std::cout.rdbuf(stdoutBuffer);
    r.realSeconds = Time::realtimeSinceStartup();
    r.out = out.str();
    return r;
}

// A recording with several touch moves in a frame (as a fast swipe or a slow frame gives
// them) replays to the same dumps through the window's way of feeding a script as headless:
// the same frames, each with the same moves, all of which the chain follows.
TEST(RecordTest, MovesOfOneFrameReplayAlikeInTheWindowAndHeadless) {
    // A chain that turns a corner, a dump while its pieces still fall, one when all is still.
    const Played played = Play(
        "level @FIXTURES@/levels/plain_5x5.txt\n"
        "set 0,0 0\nset 1,0 0\nset 2,0 0\nset 2,1 0\nset 2,2 0\ndrag 0,0 1,0 2,0 2,1 2,2\n"
        "wait 0.3\ndump\nsettle\ndump\n",
        3, {}, true);
    ASSERT_EQ(played.status, 0) << played.err;
    // Of the frames between two moves, the second goes: the moves onto the corner (2,0) and
    // off it, to (2,1), come in one frame.
    std::istringstream in(played.recording);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::string merged;
    int between = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        const bool betweenMoves = k > 0 && k + 1 < lines.size() && lines[k].rfind("frame ", 0) == 0 &&
                                  lines[k - 1].rfind("touch move ", 0) == 0 &&
                                  lines[k + 1].rfind("touch move ", 0) == 0;
        if (betweenMoves && between++ == 1) continue;
        merged += lines[k] + "\n";
    }
    ASSERT_EQ(between, 3) << played.recording;
    ASSERT_NE(merged.find("touch move ", merged.find("touch move ") + 1), std::string::npos);
    const TempDir dir("mirlobo_record_moves");
    const std::string path = dir.Write("merged.script", merged);

    const Played headless = Play(merged, 3);
    ASSERT_EQ(headless.status, 0) << headless.err;
    ASSERT_EQ(Count(headless.out, "\"state\""), 2) << headless.out;
    const Played window = PlayAsWindow(path, 3);
    EXPECT_EQ(window.status, 0);
    EXPECT_EQ(window.out, headless.out);
    EXPECT_EQ(window.frames, headless.frames);
    EXPECT_FLOAT_EQ(window.realSeconds, headless.realSeconds);
    // Fewer frames, the same chain of five: every move of a frame was followed.
    const auto lastDump = [](const std::string& out) { return out.substr(out.rfind("{\"state\"")); };
    EXPECT_EQ(DumpValue(lastDump(headless.out), "Score"), DumpValue(lastDump(played.out), "Score"));
    EXPECT_EQ(DumpValue(lastDump(headless.out), "moveID"), "1");
}

// Where the board lies on the screen, and so which cell a touch at a pixel lands on, does not
// depend on what draws the game: with the window's renderer and without any, a level is laid
// out alike (the pictures' sizes come from their files).
TEST(RecordTest, TheBoardIsLaidOutAlikeWithAndWithoutARenderer) {
    const std::string script = "level 3\ndump\n";
    const Played bare = Play(script, 42);
    ASSERT_EQ(bare.status, 0) << bare.err;
    OffscreenTarget target(540, 960);
    ASSERT_TRUE(target.ok());
    RenderSystem::SetDevice(&target.device());
    const Played drawn = Play(script, 42);
    RenderSystem::SetDevice(nullptr);
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(DumpValue(bare.out, "camera"), DumpValue(drawn.out, "camera"));
    EXPECT_EQ(bare.out, drawn.out);
}

// The window's frames come at real times; its recording replays headless to its dumps.
TEST(RecordProgramTest, WindowRunReplaysHeadlessToTheSameDumps) {
    const TempDir dir("mirlobo_record_window");
    // One chain of twelve over the whole 7 x 8 board (its touches are pixels of the window's
    // layout, which a replay must share to hit the same cells), a dump while its pieces still
    // fall (it depends on every frame's length), then one when the board is still.
    const std::vector<std::string> cells = {"3,0", "4,0", "5,0", "6,0", "6,1", "5,1",
                                            "5,2", "4,2", "3,2", "4,3", "5,3", "6,3"};
    std::string lines = "level 3\n", drag = "drag";
    for (const std::string& cell : cells) {
        lines += "set " + cell + " 0\n";
        drag += " " + cell;
    }
    const std::string script = dir.Write("play.script", lines + drag + "\nwait 0.3\ndump\nsettle\ndump\n");
    const std::string rec = (dir.path / "window.script").string();
    std::string window, replay;
    ASSERT_EQ(RunProgram("--log-level error --seed 42 --data-dir " + dir.path.string() + "/data --record " +
                             rec + " --script " + script,
                         &window),
              0)
        << window;
    const std::string dumps = Dumps(window);
    ASSERT_EQ(Count(dumps, "\n"), 2) << window;
    EXPECT_EQ(
        dir.Read("window.script").find("# mirlobo recording; replay it with: mirlobo --headless --seed 42"),
        0u);
    ASSERT_EQ(RunProgram("--headless --log-level error --seed 42 --script " + rec, &replay), 0) << replay;
    EXPECT_EQ(WithoutWallClock(Dumps(replay)), WithoutWallClock(dumps));
    // A headless run at the command line records the level it opens, and replays too.
    ASSERT_EQ(RunProgram("--headless --log-level error --seed 5 --level " + kFixtures +
                             "/levels/plain_5x5.txt --record " + rec + " --script " +
                             dir.Write("more.script",
                                       "settle\nset 0,0 0\nset 1,0 0\nset 2,0 0\n"
                                       "drag 0,0 1,0 2,0\nsettle\ndump\n"),
                         &window),
              0)
        << window;
    ASSERT_EQ(RunProgram("--headless --log-level error --seed 5 --script " + rec, &replay), 0) << replay;
    EXPECT_EQ(Dumps(replay), Dumps(window));
    EXPECT_EQ(Count(Dumps(replay), "\n"), 1) << replay;
    // A file that cannot be written, and the gallery, are refused.
    EXPECT_EQ(RunProgram("--headless --record " + dir.path.string() + "/no/such/dir/r.script", &replay), 2);
    EXPECT_NE(replay.find("cannot write the recording"), std::string::npos) << replay;
    EXPECT_EQ(RunProgram("--headless --record " + script + " --script " + dir.path.string() + "/../" +
                             dir.path.filename().string() + "/play.script",
                         &replay),
              2);
    EXPECT_NE(replay.find("is the script being played"), std::string::npos) << replay;
    EXPECT_NE(dir.Read("play.script").find("wait 0.3"), std::string::npos) << "the script is left whole";
    EXPECT_EQ(RunProgram("--headless --gallery --record " + rec, &replay), 2);
    EXPECT_NE(replay.find("--record"), std::string::npos) << replay;
}

// The recording is written as the run goes: a run killed after a dump leaves a script that
// plays to that dump.
TEST(RecordProgramTest, KilledRunLeavesAReplayablePrefix) {
    const TempDir dir("mirlobo_record_killed");
    const std::string rec = (dir.path / "killed.script").string();
    mirlobo::testing::ChildGame game(
        {"--headless", "--log-level", "error", "--seed", "9", "--record", rec, "--script", "-"});
    ASSERT_TRUE(game.started());
    const std::string commands = Replace(kScripts[0], "@FIXTURES@", kFixtures);
    ASSERT_TRUE(game.Send(commands));
    std::string answers;
    for (int i = 0; i < 2; ++i) {
        const std::string line = game.ReadLine();
        ASSERT_FALSE(line.empty());
        answers += line;
    }
    const int st = game.Kill();
    EXPECT_TRUE(WIFSIGNALED(st));
    const std::string prefix = dir.Read("killed.script");
    ASSERT_GE(prefix.size(), 5u);
    EXPECT_EQ(prefix.substr(prefix.size() - 5), "dump\n") << prefix;
    std::string replay;
    ASSERT_EQ(RunProgram("--headless --log-level error --seed 9 --script " + rec, &replay), 0) << replay;
    EXPECT_EQ(Dumps(replay), answers);
}

}  // namespace
