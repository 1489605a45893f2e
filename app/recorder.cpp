#include "app/recorder.h"

#include <fmt/format.h>

#include "app/script_families.h"
#include "platform/core/time.h"

namespace mirlobo {

Recorder::Recorder(Engine& engine, std::ostream& out, unsigned long long seed)
    : engine_(engine), out_(out), previous_(Input::observer()) {
    pending_ = fmt::format(
        "# mirlobo recording; replay it with: mirlobo --headless --seed {} --script FILE\n", seed);
    NoteScreen();
    Input::SetObserver(this);
    // The Input phase runs in every frame after the frame's events arrived: the frame's
    // length and what came with it are known there.
    system_ = engine_.AddSystem(SystemPhase::Input, [this] { EndFrame(); });
}

Recorder::~Recorder() {
    engine_.RemoveSystem(system_);
    if (Input::observer() == this) Input::SetObserver(previous_);
    Write();
}

void Recorder::NoteScreen() {
    if (Screen::width() == screenW_ && Screen::height() == screenH_) return;
    screenW_ = Screen::width();
    screenH_ = Screen::height();
    pending_ += script::input::ScreenLine(screenW_, screenH_) + "\n";
}

void Recorder::LevelOpened(const std::string& which) {
    Command(script::level::OpenLine(which));
}

void Recorder::Command(const std::string& line) {
    // Written at once: a run killed after a dump leaves the dump in its script. Touches
    // already fed to the coming frame go with it; a replay that ends there merely drops them.
    pending_ += line + "\n";
    Write();
}

void Recorder::Ran(const ScriptCommand& c) {
    switch (c.type ? c.type->recorded : script::Recorded::Played) {
        case script::Recorded::AsWritten:
            Command(c.source);
            break;
        case script::Recorded::AsOpen:
            LevelOpened(c.text);
            break;
        case script::Recorded::Played:
            break;
    }
}

void Recorder::OnPointer(TouchPhase phase, Vec2 p, int finger) {
    pending_ += script::input::TouchLine(phase, p, finger) + "\n";
}

void Recorder::OnKey(KeyCode key, bool down) {
    if (key == KeyCode::None) return;  // no key a script could name; it does nothing in the game
    // A pad's buttons are written as the pad's (its stick comes through OnStick).
    pending_ += (IsPadKey(key) ? script::input::PadLine(key, down) : script::input::KeyLine(key, down)) +
                "\n";
}

void Recorder::OnStick(Vec2 position) {
    pending_ += script::input::StickLine(position) + "\n";
}

void Recorder::EndFrame() {
    NoteScreen();
    pending_ += script::input::FrameLine(Time::unscaledDeltaTime()) + "\n";
    Write();
}

void Recorder::Write() {
    // One write of whole lines: a killed run leaves whole lines behind.
    out_ << pending_;
    out_.flush();
    pending_.clear();
}

}  // namespace mirlobo
