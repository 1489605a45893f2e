#pragma once
// The program's scenes and what the command line asks of them.
#include <memory>
#include <optional>
#include <string>

#include "app/script_runner.h"
#include "shell/scenes/game_scene.h"

namespace mirlobo {

class Engine;
class HeadlessRunner;
class Recorder;
class ScriptRunner;

// The date and time a headless run's wall clock starts at (local time).
inline constexpr char kHeadlessDate[] = "2026-01-01T12:00:00";

struct SceneRequest {
    bool gallery = false;
    std::optional<std::string> level;   // number or path of a level text to play at once
    std::optional<std::string> edit;    // number or path of a level to open in the editor at once
    std::optional<std::string> script;  // scenario script, "-" for standard input
    bool headless = false;
    bool dev = false;  // developer shortcuts
    // Headless runs keep a wall clock of their own that starts at kHeadlessDate and runs
    // with the virtual clock, so that a script replays to the same state whenever it runs;
    // a run on real save data (a data folder) reads the real date and time instead.
    bool realWallClock = false;
    Recorder* recorder = nullptr;  // writes down the level opened and the script's commands
    std::optional<int> language;   // --lang: this run's language, not stored
};

// Registers the scenes and loads the first one. Returns -1 when the program should run
// its frame loop, otherwise the exit status (the request could not be met).
int StartScenes(Engine& engine, const SceneRequest& request);

// The app's quit: the quit lifecycle goes to every component (once, however often this is
// called), then the settings store commits whatever is still pending, so nothing written
// without a flush is lost with the process.
void QuitApp(Engine& engine);

// Quits the app as QuitApp does, moves the wall clock forward by `seconds` and starts the app
// again in this process on the same settings store, as a new launch: the player's balances
// are read again from the store. The app starts on `scene`: the level map as scripts start,
// or the splash as a player's launch does.
void RelaunchApp(Engine& engine, double seconds, int scene = kGameScene);

// A script's touches and keys fed to the headless runner's queue.
class HeadlessScriptInput : public ScriptInput {
  public:
    explicit HeadlessScriptInput(HeadlessRunner& r) : runner_(r) {}
    void Press(Vec2 p, int finger) override;
    void Move(Vec2 p, int finger) override;
    void Release(Vec2 p, int finger) override;
    void Key(KeyCode k, bool down) override;
    void Stick(Vec2 p) override;
    void Resize(int width, int height) override;

  private:
    HeadlessRunner& runner_;
};

// Runs the frame a script asks for headless: a `frame` command's length with every queued
// touch and key in it, else a frame of 1/60 s.
void RunScriptFrame(const ScriptRunner& script, HeadlessRunner& runner);

// Runs the request's scenario script headless. -1 when there is no script, otherwise the
// script's exit status.
int RunSceneScript(Engine& engine, HeadlessRunner& runner, const SceneRequest& request);

// Drives a scenario script inside the window's frame loop, one step per frame.
class SceneDriver {
  public:
    SceneDriver(Engine& engine, const SceneRequest& request);
    ~SceneDriver();
    void BeforeFrame();
    // The length the script gives the coming frame (`frame`), else nullopt (the window's own).
    std::optional<float> frameSeconds() const;
    bool finished() const { return finished_; }
    int exitStatus() const { return status_; }

  private:
    struct Lines;
    Engine& engine_;
    SceneRequest request_;
    std::unique_ptr<ScriptInput> input_;
    std::unique_ptr<ScriptRunner> script_;
    std::unique_ptr<Lines> lines_;
    int number_ = 0;
    bool finished_ = false;
    int status_ = -1;
};

}  // namespace mirlobo
