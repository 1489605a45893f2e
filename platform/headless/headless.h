#pragma once
// The headless backend: frames of 1/60 s on a virtual clock, as fast as the CPU allows,
// with scripted touches and keys and a recording audio device. Nothing is drawn unless a
// render device is given (picture tests render offscreen with the software renderer).
#include <functional>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"

namespace mirlobo {

class HeadlessRunner {
  public:
    static constexpr float kFrame = 1.f / 60;

    // Screen size in pixels as the game sees it (Screen::width()/height).
    explicit HeadlessRunner(Engine& engine, int screenW = 540, int screenH = 960);
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    // Runs frames; queued input is fed at the start of the next frame.
    void Step(int frames = 1);
    // Runs one frame of the given length with every queued event fed in it, in order, the
    // way a window frame gets all the events since the one before (replays of recorded runs).
    void StepFrame(float seconds);
    // Runs until the game time has advanced by seconds (at least one frame); when the
    // time scale is 0 it runs for that many seconds of real time instead.
    void RunFor(float seconds);
    // Runs until pred() is true or maxRealSeconds of virtual real time passed; true when pred held.
    bool RunUntil(const std::function<bool()>& pred, float maxRealSeconds);

    // Scripted pointer (screen pixels, origin bottom-left) and keys, each applied in its own frame.
    void Press(Vec2 screen, int finger = 0);
    void Move(Vec2 screen, int finger = 0);
    void Release(Vec2 screen, int finger = 0);
    void Release(int finger = 0);
    // A press and its release in one and the same frame, as a touchpad tap or a synthetic
    // click delivers them.
    void Click(Vec2 screen, int finger = 0);
    void KeyPress(KeyCode k);  // down in one frame, up in the next
    void KeyDown(KeyCode k);
    void KeyUp(KeyCode k);
    // The gamepad's left stick moves to a position (Input::SetStick), in a frame of its own
    // as a key does.
    void Stick(Vec2 position);
    // The mouse wheel turned by `notches` (+ away from the player), in a pointer event's frame.
    void Wheel(float notches);

    RecordingAudioDevice& audio() { return audio_; }
    Engine& engine() { return engine_; }
    Vec2 pointer() const { return pointer_; }
    // Virtual seconds elapsed since this runner started.
    double elapsed() const { return elapsed_; }

  private:
    void Frame(float seconds, bool allQueued);
    struct Pending {
        enum class Kind { Down, MoveTo, Up, Click, KeyDown, KeyUp, Stick, Wheel } kind;
        Vec2 pos;  // Wheel: x is the notches
        int finger;
        KeyCode key;
    };
    Engine& engine_;
    RecordingAudioDevice audio_;
    std::vector<Pending> queue_;
    Vec2 pointer_;
    double elapsed_ = 0;
};

}  // namespace mirlobo
