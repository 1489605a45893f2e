#pragma once
// Scenario scripts: commands that play the game on its frame loop, for tests, replays and
// bug reports. One command per line, '#' starts a comment:
//   level N | level PATH    prepare a level and run until it is being played (at most 60 s)
//   drag C,R C,R ...        press on the first cell, move through the others, release
//   press C,R | move C,R | release | tap C,R | key NAME
//   touch down|move|up X,Y [FINGER]   a touch at screen pixels (origin bottom-left), and
//   key NAME down|up                  a key, fed to the next frame without running one
//   wait SECONDS            game time
//   frame SECONDS           exactly one frame of that much real time, with every touch and
//                           key fed since the frame before
//   screen WxH              the screen's size in pixels (headless; the window keeps its own)
//   open N | open PATH      prepare a level as `level` does, but run no frame
//   settle                  run until the board is still and takes input (at most 120 s)
//   set C,R COLOUR [KIND]   put a chosen piece on a cell (NONE, VERTICAL_STRIPPED,
//                           HORIZONTAL_STRIPPED, BOMB:TIMER, INGREDIENT:INDEX)
//   restart [SECONDS]       quit the app (its save points), move the wall clock forward by
//                           SECONDS (default 0) and start it again on the same data, as a
//                           new launch; runs no frame
//   launch [SECONDS]        as restart, but the app starts on its splash as a player's
//                           launch does (splash, main menu, then the map by its play button)
//   wait-scene NAME         run until the scene NAME (splash, main, game) is in place and its
//                           load is over (at most 60 s)
//   clock SECONDS           move the wall clock (negative: backwards); runs no frame
//   pause | resume          the app loses / regains focus (the window minimised / restored)
//   marker N                press and release the map marker of level N where it is drawn
//                           (waiting at most 60 s for the map to be shown)
//   button NAME             press and release the shown interface button whose object name,
//                           or whose text, is NAME, where it is drawn
//   drag-map X,Y X,Y ...    drag the map with one finger through canvas points (1080 x 1920
//                           units, origin top-left), one point per frame
//   ads interstitial|rewarded ready|never|fail|fail-half
//                           how the house advert network answers the loads of that kind
//                           from now on; runs no frame
//   dump                    print the state as one JSON line (outside the game scene, the
//                           scene, the journey and the screens only)
//   expect KEY VALUE        stop with status 1 when the dump's KEY is not VALUE
// A malformed line or an unknown command stops the script with status 2; a command that waits
// and passes its bound stops it with status 1.
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/math.h"

namespace mirlobo {

class Engine;
class Recorder;

// Where the script's touches and keys go: the headless runner's queue or the window's input.
class ScriptInput {
  public:
    virtual ~ScriptInput() = default;
    virtual void Press(Vec2 screen, int finger) = 0;
    virtual void Move(Vec2 screen, int finger) = 0;
    virtual void Release(Vec2 screen, int finger) = 0;
    virtual void Key(KeyCode key, bool down) = 0;
    // The screen's size in pixels, as a recording of another screen needs it.
    virtual void Resize(int width, int height) = 0;
};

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
        Ads
    } kind;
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

// Parses one line; nullopt for blank and comment lines. error is set for a malformed line.
std::optional<ScriptCommand> ParseScriptLine(const std::string& line, int number, std::string& error);

class ScriptRunner {
  public:
    ScriptRunner(Engine& engine, ScriptInput& input, std::ostream& out, std::ostream& err);

    // Where the levels the script prepares and its commands that act without input (set,
    // dump, expect) are written down when the run is recorded (null: not recorded).
    void SetRecorder(Recorder* recorder) { recorder_ = recorder; }

    // Queues a line; a malformed line ends the script with status 2.
    void AddLine(const std::string& line, int number);
    // Advances the script by one frame's worth of work; call once before every frame.
    void BeforeFrame();
    // Nothing is queued or running (more lines may come).
    bool idle() const { return queue_.empty() && !active_; }
    // The length of the frame about to run when a `frame` command asks for it (the frame
    // then gets every touch and key fed since the one before), else nullopt.
    std::optional<float> frameSeconds() const { return frameSeconds_; }
    bool finished() const { return status_ >= 0; }
    int status() const { return status_; }
    void Finish() {
        if (status_ < 0) status_ = 0;
    }

  private:
    bool Start(ScriptCommand& c);  // false when the command needs no frames
    bool Continue();               // true while the active command needs more frames
    void Fail(int status, const std::string& message);
    std::optional<Vec2> CellToScreen(Vec2 cell, int line);
    // Step s of a one-finger tap at p: the press in step 0, the release in step 1.
    void TapStep(Vec2 p, int s);
    std::optional<Vec2> MarkerToScreen(int number, int line);
    std::optional<Vec2> ButtonToScreen(const std::string& name, int line);
    bool Settled() const;
    // Seconds on the frame clock since the active command started.
    float Waited() const;

    Engine& engine_;
    ScriptInput& input_;
    std::ostream& out_;
    std::ostream& err_;
    std::deque<ScriptCommand> queue_;
    std::optional<ScriptCommand> active_;
    int step_ = 0;
    float until_ = 0;
    double startReal_ = 0;
    Vec2 lastPointer_;
    bool levelFailed_ = false;
    std::string levelError_;
    int status_ = -1;
    std::optional<float> frameSeconds_;
    Recorder* recorder_ = nullptr;
};

}  // namespace mirlobo
