/*
 * Drives an engine without a window by feeding it scripted input on a virtual clock. The pointer
 * and key calls only append to a queue; a frame passes queued events to Input, ticks the engine,
 * then advances the audio device and the clock by the same length. The stepping calls all go
 * through that one frame function.
 */
#include "platform/headless/headless.h"

#include "platform/core/time.h"

namespace mirlobo {

HeadlessRunner::HeadlessRunner(Engine& engine, int screenW, int screenH) : engine_(engine) {
    Screen::width() = screenW;
    Screen::height() = screenH;
    Input::Reset();
    Audio::SetDevice(&audio_);
}

HeadlessRunner::~HeadlessRunner() {
    // audio_ is destroyed right after this body, so the audio system has to let go of it first.
    Audio::SetDevice(nullptr);
    Input::Reset();
}

void HeadlessRunner::Step(int frames) {
    for (int i = 0; i < frames; ++i) Frame(kFrame, false);
}

void HeadlessRunner::StepFrame(float seconds) {
    Frame(seconds, true);
}

void HeadlessRunner::Frame(float seconds, bool allQueued) {
    Input::BeginFrame();
    // Unless all are asked for, one pointer event per frame, so a press and a release never
    // fall in the same frame; a key's release waits for the next frame too.
    bool pointerDone = false, keyDone = false;
    // Events held back, in their queued order. With Press, KeyDown, Release, KeyUp queued, the
    // first Step feeds Press and KeyDown, the second Release and KeyUp.
    std::vector<Pending> later;
    for (auto& p : queue_) {
        const bool isKey = p.kind == Pending::Kind::KeyDown || p.kind == Pending::Kind::KeyUp ||
                           p.kind == Pending::Kind::Stick;
        bool& done = isKey ? keyDone : pointerDone;
        if (done) {
            later.push_back(p);
            continue;
        }
        switch (p.kind) {
            case Pending::Kind::Down:
                Input::PointerDown(p.pos, p.finger);
                break;
            case Pending::Kind::MoveTo:
                Input::PointerMove(p.pos, p.finger);
                break;
            case Pending::Kind::Up:
                Input::PointerUp(p.pos, p.finger);
                break;
            case Pending::Kind::Click:
                Input::PointerDown(p.pos, p.finger);
                Input::PointerUp(p.pos, p.finger);
                break;
            case Pending::Kind::KeyDown:
                Input::KeyDown(p.key);
                break;
            case Pending::Kind::KeyUp:
                Input::KeyUp(p.key);
                break;
            case Pending::Kind::Stick:
                Input::SetStick(p.pos);
                break;
            case Pending::Kind::Wheel:
                Input::MouseWheel(p.pos.x);
                break;
        }
        done = !allQueued;
    }
    // Replaced before the tick, so input queued while the engine runs stays for the next frame.
    queue_ = std::move(later);
    engine_.Tick(seconds);
    audio_.Advance(seconds);  // a mixing device renders the frame's sound
    elapsed_ += seconds;
}

void HeadlessRunner::RunFor(float seconds) {
    const float start = Time::time();
    const double realStart = elapsed_;
    // The time scale is read after each frame, so a pause midway switches the test to real time
    // since the call began. The 1e-6 absorbs a tiny rounding shortfall. The loop condition ends a
    // run whose game time barely moves: RunFor(2) gives up after about 2001 virtual seconds.
    do {
        Step();
        if (Time::timeScale() == 0 ? elapsed_ - realStart >= seconds - 1e-6
                                   : Time::time() - start >= seconds - 1e-6)
            break;
    } while (elapsed_ - realStart < seconds * 1000.0 + 1);
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& pred, float maxRealSeconds) {
    const double start = elapsed_;
    // pred is asked before the limit, so one that already holds costs no frame and one that comes
    // true in the last frame still counts.
    while (!pred()) {
        if (elapsed_ - start >= maxRealSeconds) return false;
        Step();
    }
    return true;
}

void HeadlessRunner::Press(Vec2 s, int finger) {
    pointer_ = s;
    queue_.push_back({Pending::Kind::Down, s, finger, KeyCode::None});
}
void HeadlessRunner::Move(Vec2 s, int finger) {
    pointer_ = s;
    queue_.push_back({Pending::Kind::MoveTo, s, finger, KeyCode::None});
}
void HeadlessRunner::Release(Vec2 s, int finger) {
    pointer_ = s;
    queue_.push_back({Pending::Kind::Up, s, finger, KeyCode::None});
}
// pointer_ changes when an event is queued, not when it is fed, so after Press and Move this
// releases at the Move's position even if no frame has run.
void HeadlessRunner::Release(int finger) {
    Release(pointer_, finger);
}
void HeadlessRunner::Click(Vec2 s, int finger) {
    pointer_ = s;
    queue_.push_back({Pending::Kind::Click, s, finger, KeyCode::None});
}
void HeadlessRunner::KeyDown(KeyCode k) {
    queue_.push_back({Pending::Kind::KeyDown, {}, 0, k});
}
void HeadlessRunner::KeyUp(KeyCode k) {
    queue_.push_back({Pending::Kind::KeyUp, {}, 0, k});
}
void HeadlessRunner::Stick(Vec2 p) {
    queue_.push_back({Pending::Kind::Stick, p, 0, KeyCode::None});
}
void HeadlessRunner::Wheel(float notches) {
    queue_.push_back({Pending::Kind::Wheel, {notches, 0}, 0, KeyCode::None});
}
// Both events use the frame's single key slot, so two presses in a row take four Step frames.
void HeadlessRunner::KeyPress(KeyCode k) {
    queue_.push_back({Pending::Kind::KeyDown, {}, 0, k});
    queue_.push_back({Pending::Kind::KeyUp, {}, 0, k});
}

}  // namespace mirlobo
