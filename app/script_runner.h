#pragma once
// Scenario scripts: commands that play the game on its frame loop, for tests, replays and
// bug reports. One command per line, '#' starts a comment. The commands are the rows of the
// command table (app/script_command.h, app/script_table.cpp), each described in the README's
// "Scenario scripts" table.
// A malformed line or an unknown command stops the script with status 2; a command that waits
// and passes its bound stops it with status 1.
#include <deque>
#include <optional>
#include <ostream>
#include <string>

#include "app/script_command.h"

namespace mirlobo {

class Engine;
class Recorder;

// Parses one line; nullopt for blank and comment lines. error is set for a malformed line.
std::optional<ScriptCommand> ParseScriptLine(const std::string& line, int number, std::string& error);

class ScriptRunner {
  public:
    ScriptRunner(Engine& engine, ScriptInput& input, std::ostream& out, std::ostream& err);

    // Where the levels the script prepares and its commands that act without input (set,
    // dump, expect ...) are written down when the run is recorded (null: not recorded).
    void SetRecorder(Recorder* recorder) { run_.SetRecorder(recorder); }

    // Queues a line; a malformed line ends the script with status 2.
    void AddLine(const std::string& line, int number);
    // Advances the script by one frame's worth of work; call once before every frame.
    void BeforeFrame();
    // Nothing is queued or running (more lines may come).
    bool idle() const { return queue_.empty() && !active_; }
    // The length of the frame about to run when a `frame` command asks for it (the frame
    // then gets every touch and key fed since the one before), else nullopt.
    std::optional<float> frameSeconds() const { return run_.frameSeconds; }
    bool finished() const { return run_.finished(); }
    int status() const { return run_.status(); }
    void Finish() { run_.Finish(); }

  private:
    bool Start(ScriptCommand& c);  // false when the command needs no frames
    bool Continue();               // true while the active command needs more frames
    // Once the script has failed, nothing queued or under way runs.
    void DropAfterFailure();

    script::Run run_;
    std::ostream& out_;
    std::deque<ScriptCommand> queue_;
    std::optional<ScriptCommand> active_;
};

}  // namespace mirlobo
