#pragma once
// Writes what a run plays as a scenario script that plays back headless to the same states:
// the screen size, the level opened, every touch and key the engine receives (at screen
// pixels; a gamepad's buttons and stick as `pad` lines), each frame's length (`frame SECONDS`), and the
// script commands that change or print the game without input (set, dump, expect ...: those the command table
// writes down as they were given). Each frame's lines go out at once when the frame ends, and a command's
// line when it runs, so a run that is killed leaves a script of what it finished.
#include <ostream>
#include <string>

#include "app/script_command.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"

namespace mirlobo {

class Recorder : public InputObserver {
  public:
    // Starts at once: writes the header (the seed to replay with) and the screen size; from
    // then on observes Input and every frame of engine. engine must outlive the recorder.
    Recorder(Engine& engine, std::ostream& out, unsigned long long seed);
    ~Recorder() override;  // stops observing and writes what is left
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // A level was prepared (the command line's or a script's `level`): `open WHICH`, a file
    // path made absolute so the replay finds it from any folder.
    void LevelOpened(const std::string& which);
    // A script command that acts without input or frames, written as it was given.
    void Command(const std::string& line);
    // A script command took effect: written down as its row of the command table says (a
    // level it prepared as LevelOpened, one that acts without input as Command, one that
    // plays touches, keys or frames not at all: they come as the engine receives them).
    void Ran(const ScriptCommand& c);

    void OnPointer(TouchPhase phase, Vec2 screen, int finger) override;
    void OnKey(KeyCode key, bool down) override;
    void OnStick(Vec2 position) override;

  private:
    void EndFrame();
    void NoteScreen();
    void Write();

    Engine& engine_;
    std::ostream& out_;
    std::string pending_;  // this frame's lines so far
    int screenW_ = 0, screenH_ = 0;
    Engine::SystemId system_ = 0;
    InputObserver* previous_ = nullptr;
};

}  // namespace mirlobo
