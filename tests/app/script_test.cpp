#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "app/script_runner.h"
#include "app/scripted_game.h"
#include "app/state_dump.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/random.h"
#include "platform/headless/headless.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "support/child_program.h"

using namespace mirlobo;
using mirlobo::testing::ScriptedGame;
namespace fs = std::filesystem;

namespace {

// The folder is compiled in through a macro, so the tests do not depend on the working directory
// they are started from.
const fs::path kScripts = fs::path(MIRLOBO_FIXTURES) / "scripts";

// Replaces from left to right and resumes after the inserted text, so a replacement that contains
// the searched text is not expanded again. The searched text must not be empty: an empty one is
// found at every position.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size())
        s.replace(p, from.size(), to);
    return s;
}

// What one in-process run leaves behind. The -1 is a placeholder until a run fills it in; a result
// that comes from Play has no negative status.
struct ScriptResult {
    int status = -1;
    std::string out, err;
};

// Plays a script headless, the way `mirlobo --headless --script` does.
ScriptResult Play(const std::string& text, unsigned seed = 1) {
    // Each play starts on an empty in-memory store, put in place before the game is built, so
    // settings written by one script cannot change the outcome of the next.
    Settings::Use(std::make_unique<MemoryBackend>());
    Resources::ClearOverrides();
    // Seeded before the game is constructed, so that random numbers drawn while it starts up are
    // repeatable too.
    Random::InitState(seed);
    ScriptedGame game;
    // EXPECT rather than ASSERT, since a fatal assertion returns without a value and this function
    // has a result to return. The placeholder becomes the fixtures path here, so scripts can name
    // level files wherever the sources lie.
    EXPECT_TRUE(game.Play(Replace(text, "@FIXTURES@", MIRLOBO_FIXTURES))) << "the script does not end";
    Resources::ClearOverrides();
    // A negative status means that the script ended without setting one, which counts as success:
    // -1 becomes 0, while 1 and 2 pass through unchanged.
    const int status = game.script->status();
    return {status < 0 ? 0 : status, game.out.str(), game.err.str()};
}

// Every script of the fixtures folder plays to the status its first line names
// ("# status: N"), 0 by default.
class ScenarioTest : public ::testing::TestWithParam<std::string> {};

// Each file name is a parameter of its own, so a failing script shows up as one named test and the
// others still run.
TEST_P(ScenarioTest, PlaysToItsExpectedStatus) {
    std::ifstream f(kScripts / GetParam());
    ASSERT_TRUE(f) << GetParam();
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string text = ss.str();
    int expected = 0;
    // The marker is ten characters long, so the number is read from just behind it: "# status: 2"
    // gives 2. The first occurrence in the text counts, and what follows it must be a number, as
    // std::stoi throws otherwise.
    if (auto p = text.find("# status: "); p != std::string::npos) expected = std::stoi(text.substr(p + 10));
    const ScriptResult r = Play(text);
    EXPECT_EQ(r.status, expected) << r.err << r.out;
    // A script that is meant to fail must also say where, so that a failure with the right status
    // but no position does not pass.
    if (expected != 0) {
        EXPECT_NE(r.err.find("line "), std::string::npos) << "the failure names its line: " << r.err;
    }
}

// Directory iteration has no defined order; sorting keeps the order of the tests the same on every
// machine. Files with another extension are passed over, so notes or data can lie beside the
// scripts.
std::vector<std::string> ScriptNames() {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(kScripts))
        if (e.path().extension() == ".script") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// GoogleTest accepts letters, digits and underscores in a parameter name and wants each name to be
// unique. The name is cut at its first dot and other characters become underscores, so
// "back-key.script" runs as "back_key". Two files that differ just in such characters, as "a-b"
// and "a_b" do, would clash.
INSTANTIATE_TEST_SUITE_P(Scripts, ScenarioTest, ::testing::ValuesIn(ScriptNames()), [](const auto& p) {
    std::string n = p.param.substr(0, p.param.find('.'));
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

TEST(ScriptParseTest, MalformedLinesAreReportedWithTheirProblem) {
    struct Case {
        const char* line;
        const char* fragment;
    } cases[] = {
        {"drag 0,0", "at least 2"},
        {"drag 0,0 x", "is not a cell"},
        {"wait soon", "seconds"},
        {"set 1,1 9", "colour from 0 to 5"},
        {"set 1,1 2 BOMB", "BOMB:N"},
        {"set 1,1 2 SPARKLY", "is not a kind"},
        {"key NoSuchKey", "key name"},
        {"expect Score", "key and a value"},
        {"release now", "takes nothing"},
        {"fly 1,1", "unknown command"},
        {"frame", "frame takes a number of seconds"},
        {"frame soon", "frame takes a number of seconds"},
        {"frame -0.1", "frame takes a number of seconds"},
        {"frame 0.1 0.2", "frame takes a number of seconds"},
        {"frame nan", "frame takes a number of seconds"},
        {"frame 1e9", "frame takes a number of seconds"},
        {"touch press 1,2", "down, move or up"},
        {"touch down 1;2", "is not a point"},
        {"touch down 1,inf", "is not a point"},
        {"touch up 1,2 thumb", "is not a finger"},
        {"touch move", "down, move or up"},
        {"key A sideways", "key name"},
        {"screen 540", "WxH"},
        {"screen 0x960", "WxH"},
        {"open", "open takes a level"},
        {"launch soon", "launch takes nothing or a number of seconds"},
        {"wait-scene", "splash, main or game"},
        {"wait-scene gallery", "splash, main or game"},
        // Numbers beyond what the game holds: an hour of game time at most, cells of the
        // largest board, bomb timers of a level, ingredient indices a piece's colour holds.
        {"wait 999999.9", "seconds from 0 to 3600"},
        {"wait 3600.5", "seconds from 0 to 3600"},
        {"drag 2147483647,0 0,0", "column and row 0 to 98"},
        {"tap 0,99", "column and row 0 to 98"},
        {"set 2147483647,0 1", "column and row 0 to 98"},
        {"set 0,0 1 INGREDIENT:2147483647", "INGREDIENT:2147483647 is more than 99"},
        {"set 0,0 1 BOMB:100", "BOMB:100 is more than 99"},
        {"\xEF\xBB\xBFwait 1", "unknown command"},  // a byte-order mark is only skipped on line 1
    };
    for (const Case& c : cases) {
        std::string error;
        auto cmd = ParseScriptLine(c.line, 3, error);
        EXPECT_FALSE(cmd) << c.line;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.line << " -> " << error;
    }
    // A line without a command gives no result and leaves the error empty. Callers need both to
    // tell a comment, which is skipped, from a malformed line, which fills the error in.
    std::string error;
    EXPECT_FALSE(ParseScriptLine("   # only a comment", 1, error));
    EXPECT_TRUE(error.empty());
    // Shows that a trailing comment is cut off before the arguments are read, and that
    // "INGREDIENT:1" is split into the kind's name and its number.
    auto set = ParseScriptLine("set 2,3 4 INGREDIENT:1 # a comment", 1, error);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->kindName, "INGREDIENT");
    EXPECT_EQ(set->kindValue, 1);
    EXPECT_EQ(set->cells[0], (Vec2{2, 3}));
    // The largest numbers that are taken.
    auto wait = ParseScriptLine("wait 3600", 1, error);
    ASSERT_TRUE(wait) << error;
    EXPECT_EQ(wait->seconds, 3600.0f);
    // The largest accepted cell and timer, one below the refused 99 and 100 in the table above, so
    // a bound that moves by one in either direction is noticed.
    auto far = ParseScriptLine("set 98,98 5 BOMB:99", 1, error);
    ASSERT_TRUE(far) << error;
    EXPECT_EQ(far->cells[0], (Vec2{98, 98}));
    EXPECT_EQ(far->kindValue, 99);
    // A UTF-8 byte-order mark before the first line is not part of its command.
    auto first = ParseScriptLine("\xEF\xBB\xBFwait 1", 1, error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->kind, ScriptCommand::Wait);
    // With the mark skipped, what remains is a comment, so there is neither a command nor an
    // error.
    EXPECT_FALSE(ParseScriptLine("\xEF\xBB\xBF# a comment", 1, error));
    EXPECT_TRUE(error.empty()) << error;
}

TEST(ScriptDumpTest, DumpHasTheDocumentedKeysAndTheSetPieces) {
    const ScriptResult r = Play(
        "level @FIXTURES@/levels/cages_5x5.txt\n"
        "set 4,4 2 HORIZONTAL_STRIPPED\n"
        "set 3,4 1 BOMB:7\n"
        "dump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // An absent key reads as an empty value, so this loop checks that the keys are present; the
    // lines below check some of their values.
    for (const char* key : {"state", "level", "Score", "Limit", "limitType", "stars", "target",
                            "TargetBlocks", "TargetCages", "TargetBombs", "bombsCollect", "ingrTarget",
                            "dragBlocked", "moveID", "maxCols", "maxRows", "cells"})
        EXPECT_FALSE(DumpValue(r.out, key).empty()) << key;
    EXPECT_EQ(DumpValue(r.out, "state"), "\"Playing\"");
    EXPECT_EQ(DumpValue(r.out, "target"), "\"CAGES\"");
    EXPECT_EQ(DumpValue(r.out, "limitType"), "\"MOVES\"");
    // The search text spans several fields, so it fixes their order and spacing as well as their
    // values. Anyone who reorders the dump has to change these strings too.
    EXPECT_NE(
        r.out.find("{\"col\":1,\"row\":0,\"type\":\"WIREBLOCK\",\"layers\":[\"WIREBLOCK\"],\"cageHP\":3"),
        std::string::npos)
        << r.out;
    // These two pieces come from the script's own set lines: colour 2 with stripes and colour 1
    // with a timer of 7.
    EXPECT_NE(r.out.find("\"COLOR\":2,\"CurrentType\":\"HORIZONTAL_STRIPPED\""), std::string::npos);
    EXPECT_NE(r.out.find("\"COLOR\":1,\"CurrentType\":\"BOMB\",\"NextType\":\"NONE\",\"bombTimer\":7"),
              std::string::npos);
}

// The three pieces of the drag are set to one colour, so the move does not depend on the seed. The
// inequality rests on seeds 7 and 8 giving different boards; it is not a promise about every pair
// of seeds.
TEST(ScriptDumpTest, SameSeedSameGame) {
    const std::string script =
        "level @FIXTURES@/levels/plain_5x5.txt\n"
        "set 0,0 0\nset 1,0 0\nset 2,0 0\n"
        "drag 0,0 1,0 2,0\nsettle\ndump\n";
    EXPECT_EQ(Play(script, 7).out, Play(script, 7).out);
    EXPECT_NE(Play(script, 7).out, Play(script, 8).out);
}

// Every command that waits for the game ends, in a state where what it waits for never comes,
// with status 1 and a line that names it: on the splash, on the main menu, with a dialog over
// the map, on a level that does not load.
TEST(ScriptWaitTest, WaitingCommandsThatCannotFinishEndWithStatusOne) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"launch\nmarker 1\n",
         "line 2: no level map was shown within 60 s to press the marker of level 1 (the scene is \"main\")"},
        {"launch\nwait-scene main\nmarker 3\n",
         "line 3: no level map was shown within 60 s to press the marker of level 3 (the scene is \"main\")"},
        {"launch\nwait-scene game\n",
         "line 2: the scene \"game\" did not come within 60 s (the scene is \"main\")"},
        {"launch\nbutton Play\n", "line 2: no button named or saying \"Play\" is shown"},
        // The pre-level menu over the map.
        {"marker 1\nexpect screens [\"MenuPlay\"]\nwait-scene main\n",
         "line 3: the scene \"main\" did not come within 60 s (the scene is \"game\")"},
        {"marker 1\nmarker 101\n", "line 2: there is no map marker of level 101"},
        {"open @FIXTURES@/levels/broken_token.txt\nsettle\n",
         "line 2: the board did not settle within 120 s"},
        {"launch\nlevel @FIXTURES@/levels/broken_token.txt\n", "broken_token.txt: line 8: cell token"},
    };
    for (const Case& c : cases) {
        const ScriptResult r = Play(c.script);
        EXPECT_EQ(r.status, 1) << c.script << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << "\n" << r.err;
    }
    // A wait in a paused game runs on the frame clock and ends.
    const ScriptResult paused = Play("level 1\nkey Escape\nwait 1\nexpect timeScale 0\nwait 5\ndump\n");
    EXPECT_EQ(paused.status, 0) << paused.err;
    EXPECT_NE(paused.out.find("\"state\":\"Pause\""), std::string::npos) << paused.out;
}

// The program itself: statuses and line-by-line standard input.
int RunProgram(const std::string& command, std::string* output = nullptr, const std::string& env = "") {
    const mirlobo::testing::ProgramRun run = mirlobo::testing::RunGame(command, env);
    if (output) *output = run.out;
    return run.status;
}

TEST(ScriptProgramTest, StatusesOfTheCommandLine) {
    const std::string fixtures = MIRLOBO_FIXTURES;
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    const fs::path dir = fs::temp_directory_path() / ("mirlobo_script_cli_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The stream is a temporary that is closed at the end of its statement, so the text is on disk
    // before the path is handed to the program.
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << Replace(text, "@FIXTURES@", fixtures);
        return (dir / name).string();
    };
    std::string out;
    EXPECT_EQ(RunProgram("--headless --seed 3 --script " +
                             write("ok.script", "level @FIXTURES@/levels/plain_5x5.txt\ndump\n"),
                         &out),
              0)
        << out;
    EXPECT_NE(out.find("\"state\":\"Playing\""), std::string::npos) << out;
    EXPECT_EQ(RunProgram("--headless --script " +
                             write("bad.script", "level @FIXTURES@/levels/plain_5x5.txt\n\nhop\n"),
                         &out),
              2);
    EXPECT_NE(out.find("line 3: unknown command \"hop\""), std::string::npos) << out;
    EXPECT_EQ(RunProgram("--headless --script " + write("frame.script",
                                                        "level @FIXTURES@/levels/plain_5x5.txt\nframe 0.02\n"
                                                        "frame fast\ndump\n"),
                         &out),
              2);
    EXPECT_NE(out.find("line 3: frame takes a number of seconds"), std::string::npos) << out;
    EXPECT_EQ(out.find("\"state\""), std::string::npos) << "nothing after the bad line runs: " << out;
    EXPECT_EQ(RunProgram("--headless --script " +
                             write("exp.script", "level @FIXTURES@/levels/plain_5x5.txt\nexpect Limit 3\n"),
                         &out),
              1);
    EXPECT_NE(out.find("expected Limit 3, got 20"), std::string::npos) << out;
    EXPECT_EQ(RunProgram("--headless --script " +
                             write("broken.script", "level " + fixtures + "/levels/broken_token.txt\n"),
                         &out),
              1);
    EXPECT_NE(out.find("line 8"), std::string::npos) << out;
    // Standard input: each line runs as it arrives.
    EXPECT_EQ(RunProgram("--headless --script - < " +
                             write("stdin.script",
                                   "level @FIXTURES@/levels/plain_5x5.txt\nexpect state Playing\ndump\n"),
                         &out),
              0)
        << out;
    EXPECT_NE(out.find("\"maxCols\":5"), std::string::npos);
    fs::remove_all(dir);
}

// Files that are not level texts or scripts are refused before anything is played, and
// --after is bounded like a script's wait.
TEST(ScriptProgramTest, CommandLineRefusesWhatItCannotUse) {
    const std::string fixtures = MIRLOBO_FIXTURES;
    struct Case {
        std::string args;
        std::string message;
    } cases[] = {
        {"--level " + fixtures + "/levels/assets",
         "--level: " + fixtures + "/levels/assets: a directory, not a regular file"},
        {"--level /dev/zero", "--level: /dev/zero: not a regular file"},
        {"--script " + fixtures + "/scripts",
         "--script: " + fixtures + "/scripts: a directory, not a regular file"},
        {"--script /dev/zero", "--script: /dev/zero: not a regular file"},
        {"--script - < /dev/zero", "line 1: longer than 65536 bytes"},
        {"--after 3601", "--after: \"3601\" is not a number of seconds from 0 to 3600"},
        {"--after nan", "--after: \"nan\" is not a number of seconds"},
    };
    // /dev/zero never ends and holds no newline. Given as a file it must be refused by its type;
    // as standard input it is stopped by the limit on the length of a line. Without these checks
    // the run would not come back.
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(RunProgram("--headless " + c.args, &out), 2) << c.args << "\n" << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.args << "\n" << out;
    }
}

// A script is read line by line, so one longer than a level text may be (a recording of a
// long run) plays to its end, headless and in the window.
TEST(ScriptProgramTest, ScriptLongerThanATextPlaysToItsEnd) {
    const fs::path file = fs::temp_directory_path() /
                          ("mirlobo_long_" + std::to_string(getpid()) + ".script");
    {
        std::ofstream f(file);
        f << "screen 540x960\n";
        const std::string filler = "# " + std::string(998, 'x') + "\n";
        for (std::uintmax_t n = 0; n <= Resources::kMaxTextBytes / filler.size() + 200; ++n) f << filler;
        f << "expect state Map\ndump\n";
    }
    ASSERT_GT(fs::file_size(file), Resources::kMaxTextBytes + 100000);
    for (const std::string& how : {std::string("--headless"), std::string("--software --window 270x480")}) {
        std::string out;
        EXPECT_EQ(RunProgram("--log-level error " + how + " --data-dir " + file.string() + ".data --script " +
                                 file.string(),
                             &out, "SDL_VIDEODRIVER=dummy"),
                  0)
            << how << "\n"
            << out;
        EXPECT_NE(out.find("{\"state\":\"Map\""), std::string::npos) << how << "\n" << out;
    }
    fs::remove_all(file.string() + ".data");
    fs::remove(file);
}

// In the window, --screenshot ends the run once the picture is written, so a shell script can
// take pictures (SDL's offscreen video driver stands in for a display).
TEST(ScriptProgramTest, ScreenshotInTheWindowExitsWhenWritten) {
    const fs::path dir = fs::temp_directory_path() / ("mirlobo_window_shot_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string shot = (dir / "shot.png").string();
    // timeout only guards against a window that never closes; the run takes about a second.
    const mirlobo::testing::ProgramRun run = mirlobo::testing::RunGame(
        "--software --screenshot " + shot + " --after 0.2 --data-dir " + (dir / "data").string(),
        "SDL_VIDEODRIVER=offscreen timeout 120");
    const std::string& out = run.out;
    EXPECT_EQ(run.status, 0) << out;
    EXPECT_TRUE(fs::exists(shot)) << out;
    EXPECT_GT(fs::file_size(shot), 1000u);
    fs::remove_all(dir);
}

// Another program drives the game line by line: the answer to a dump arrives before the
// next command is written.
TEST(ScriptProgramTest, StandardInputIsReadAndAnsweredLineByLine) {
    mirlobo::testing::ChildGame game({"--headless", "--log-level", "error", "--script", "-"});
    ASSERT_TRUE(game.started());
    auto send = [&](const std::string& line) { ASSERT_TRUE(game.Send(line)); };
    send("level " + std::string(MIRLOBO_FIXTURES) + "/levels/plain_5x5.txt\n");
    send("dump\n");
    std::string answer = game.ReadLine();
    ASSERT_FALSE(answer.empty()) << "no answer while standard input stays open";
    EXPECT_NE(answer.find("\"state\":\"Playing\""), std::string::npos) << answer;
    send("set 0,0 1\nset 1,0 1\nset 2,0 1\ndrag 0,0 1,0 2,0\nsettle\ndump\n");
    answer = game.ReadLine();
    ASSERT_FALSE(answer.empty());
    EXPECT_NE(answer.find("\"moveID\":1"), std::string::npos) << answer;
    const int st = game.Wait();
    EXPECT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0);
}

}  // namespace

namespace {

// In the window a script runs inside the frame loop: each of its steps has a frame of its
// own, so a tap's press and release, or a key's down and up, never share one frame.
TEST(SceneDriverTest, EachStepOfALineGetsAFrameOfItsOwn) {
    Settings::Use(std::make_unique<MemoryBackend>());
    Engine engine;
    HeadlessRunner runner(engine);  // only for the screen size and the input state
    const fs::path file = fs::temp_directory_path() / ("mirlobo_driver_" + std::to_string(getpid()) + ".txt");
    std::ofstream(file) << "key a\nkey b\n";
    SceneRequest request;
    request.script = file.string();
    SceneDriver driver(engine, request);
    std::vector<std::string> frames;
    for (int f = 0; f < 10 && !driver.finished(); ++f) {
        Input::BeginFrame();
        driver.BeforeFrame();
        std::string s;
        for (KeyCode k : {KeyCode::A, KeyCode::B}) {
            if (Input::GetKeyDown(k)) s += std::string(KeyName(k)) + " down ";
            if (Input::GetKeyUp(k)) s += std::string(KeyName(k)) + " up ";
        }
        frames.push_back(s);
        engine.Tick(1.f / 60);
    }
    fs::remove(file);
    // A line that ends hands its frame to the next line, as headless: the window runs the
    // same frames as a headless run of the script.
    EXPECT_EQ(frames, (std::vector<std::string>{"A down ", "A up ", "B down ", "B up ", ""}));
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(driver.exitStatus(), 0);
}

}  // namespace
