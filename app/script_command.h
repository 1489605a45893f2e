#pragma once
// A scenario script's commands: a line read into a command, the table of every command (its
// name, the parser of its words, what it does when its turn comes and over the frames after,
// and how a recording writes it down), and what a command sees of the runner while it runs.
// The parser, the runner and `--record` all go through the table, so a command is added with
// one row there; its functions live with the others of its family (app/script_*.cpp).
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/level_data.h"
#include "platform/core/input.h"
#include "platform/core/math.h"

namespace mirlobo {

class Engine;
class Recorder;
namespace script {
struct CommandType;
}

// Where the script's touches and keys go: the headless runner's queue or the window's input.
class ScriptInput {
  public:
    virtual ~ScriptInput() = default;
    virtual void Press(Vec2 screen, int finger) = 0;
    virtual void Move(Vec2 screen, int finger) = 0;
    virtual void Release(Vec2 screen, int finger) = 0;
    virtual void Key(KeyCode key, bool down) = 0;
    // The gamepad's left stick at a position (-1 to 1 on each axis, y up).
    virtual void Stick(Vec2 position) = 0;
    // The screen's size in pixels, as a recording of another screen needs it.
    virtual void Resize(int width, int height) = 0;
};

// One line of a script as its command's parser read it.
struct ScriptCommand {
    enum Kind {
        Level,
        Open,
        Drag,
        Press,
        Move,
        Release,
        Tap,
        Key,
        KeyEdge,
        PadStick,
        Touch,
        Wait,
        Frame,
        Screen,
        Settle,
        Set,
        Dump,
        Expect,
        Restart,
        Launch,
        WaitScene,
        Clock,
        Pause,
        Resume,
        Marker,
        DragMap,
        Button,
        Ads,
        Edit
    } kind;
    const script::CommandType* type = nullptr;  // its row of the command table
    int line = 0;
    std::string source;       // the line without its comment
    std::string text;         // level argument, key name, expected value
    std::string key;          // expect: the dump key
    std::vector<Vec2> cells;  // (col, row) pairs
    float seconds = 0;
    double clockSeconds = 0;               // restart, clock
    int number = 0;                        // marker
    bool down = false;                     // key NAME down|up
    TouchPhase phase = TouchPhase::Began;  // touch
    int finger = 0;                        // touch
    int width = 0, height = 0;             // screen
    int colour = 0;
    std::string kindName = "NONE";  // set: the piece kind
    int kindValue = 0;              // set: bomb timer or ingredient index
};

namespace script {

// Every command that waits for the game gives up after a while, with status 1 and a line that
// says what did not come: a script run by a test or another program never hangs. The bounds
// are on the frame clock (virtual headless, so a run fails the same on any machine; it runs on
// while the game is paused) except settle's, which is game time.
inline constexpr float kSettleLimit = 120;  // seconds of game time for the board to settle
inline constexpr float kLevelLimit = 60;    // seconds to reach Playing (level)
inline constexpr float kSceneLimit = 60;    // seconds for a scene to come (wait-scene), or the map (marker)

// A bound as the failure lines give it: "60 s".
inline std::string Seconds(float limit) {
    return std::to_string(static_cast<int>(limit)) + " s";
}

// The largest numbers a script line may give: a wait of an hour of game time (more would run
// for minutes of real time), and cells on a board of the largest size.
inline constexpr float kMaxWait = 3600;
inline constexpr int kMaxCell = kMaxBoardSide - 1;

// Words of a line: a whole number, a cell written C,R (column and row 0 to kMaxCell), a point
// written X,Y (floats, as a recording writes them), seconds from 0 to kMaxWait, and a move of
// the wall clock (seconds, either way, at most ten years). False when the word is not one.
bool ParseInt(const std::string& s, int& v);
bool ParseCell(const std::string& s, Vec2& cell);
bool ParsePoint(const std::string& s, Vec2& p);
bool ParseSeconds(const std::string& s, float& v);
bool ParseClockSeconds(const std::string& s, double& v);

// One line as a command's parser sees it: its words (the command first), the line without
// its comment, and the command being filled in. A parser returns false with error set.
struct Line {
    const std::vector<std::string>& words;
    const std::string& line;
    ScriptCommand& c;
    std::string& error;

    const std::string& cmd() const { return words[0]; }
    // The cells written C,R from word `first` on, between minCount and maxCount of them.
    bool Cells(size_t first, size_t minCount, size_t maxCount);
    // The command takes no argument.
    bool Nothing();
};

// What a command sees of the runner while it runs: the game, where its touches and keys go,
// the output, the recording, and the state of the command under way.
class Run {
  public:
    Run(Engine& engine, ScriptInput& input, std::ostream& out, std::ostream& err)
        : engine_(engine), input_(input), out_(out), err_(err) {}

    Engine& engine() const { return engine_; }
    ScriptInput& input() const { return input_; }
    std::ostream& out() const { return out_; }

    // Ends the script with this status, the message on the error stream; only the first
    // failure counts, and none after the script was finished.
    void Fail(int status, const std::string& message);
    int status() const { return status_; }  // -1 while the script runs
    bool finished() const { return status_ >= 0; }
    void Finish() {
        if (status_ < 0) status_ = 0;
    }

    // Writes the command down in the recording, when the run is recorded, as its row of the
    // command table says; a command calls it where it takes effect.
    void Record(const ScriptCommand& c);
    void SetRecorder(Recorder* recorder) { recorder_ = recorder; }

    // A command's turn has come: its steps and its clock start from here.
    void BeginCommand();
    // Seconds on the frame clock since the command under way started.
    float Waited() const;
    double startReal() const { return startReal_; }
    // The step under way runs again before the next frame (a command that waits for its start).
    void RepeatStep() { step_ = 0; }
    // The number of the next step (0 first), counted on.
    int NextStep() { return step_++; }

    // Step s of a one-finger tap at p: the press in step 0, the release in step 1.
    void TapStep(Vec2 p, int s);

    float until = 0;   // wait, settle: the game time the command runs to
    Vec2 lastPointer;  // where the last one-finger touch went: a release lifts it there
    // The length of the frame about to run, when a `frame` command gives it.
    std::optional<float> frameSeconds;

  private:
    Engine& engine_;
    ScriptInput& input_;
    std::ostream& out_;
    std::ostream& err_;
    Recorder* recorder_ = nullptr;
    int status_ = -1;
    int step_ = 0;
    double startReal_ = 0;
};

// How `--record` writes a command down.
enum class Recorded {
    Played,     // not as its line: the recording has the touches, keys and frames it played
    AsWritten,  // its line as it was given, when it takes effect
    AsOpen,     // `open LEVEL`, a level file's path made absolute so the replay finds it
};

// A command of the table.
struct CommandType {
    std::string_view name;     // the first word of its line
    ScriptCommand::Kind kind;  // its kind in the parsed command
    bool (*parse)(Line&);      // reads the words after the name: false with the error set
    // Runs when the command's turn comes; true when the command goes on over frames. Null:
    // it goes on over frames.
    bool (*start)(Run&, const ScriptCommand&);
    // Runs before each frame while the command goes on, with the number of the step (0, 1,
    // ...); true when the coming frame is the command's. Null: it takes no frame.
    bool (*step)(Run&, const ScriptCommand&, int s);
    Recorded recorded;
};

// Every command, and the one a line's first word names (null: no such command).
std::span<const CommandType> Commands();
const CommandType* FindCommand(std::string_view name);

}  // namespace script

}  // namespace mirlobo
