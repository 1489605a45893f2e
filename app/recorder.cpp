#include "app/recorder.h"

#include <fmt/format.h>

#include <charconv>
#include <filesystem>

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
    pending_ += fmt::format("screen {}x{}\n", screenW_, screenH_);
}

void Recorder::LevelOpened(const std::string& which) {
    int number = 0;
    const auto r = std::from_chars(which.data(), which.data() + which.size(), number);
    const bool isNumber = r.ec == std::errc{} && r.ptr == which.data() + which.size();
    std::error_code ec;
    const std::filesystem::path absolute = isNumber ? std::filesystem::path(which)
                                                    : std::filesystem::absolute(which, ec);
    Command("open " + (ec ? which : absolute.string()));
}

void Recorder::Command(const std::string& line) {
    // Written at once: a run killed after a dump leaves the dump in its script. Touches
    // already fed to the coming frame go with it; a replay that ends there merely drops them.
    pending_ += line + "\n";
    Write();
}

void Recorder::OnPointer(TouchPhase phase, Vec2 p, int finger) {
    const char* name = phase == TouchPhase::Began ? "down" : phase == TouchPhase::Ended ? "up" : "move";
    // Floats are written in their shortest form that reads back to the same value.
    pending_ += fmt::format("touch {} {},{}", name, p.x, p.y);
    pending_ += finger ? fmt::format(" {}\n", finger) : "\n";
}

void Recorder::OnKey(KeyCode key, bool down) {
    if (key == KeyCode::None) return;  // no key a script could name; it does nothing in the game
    pending_ += fmt::format("key {} {}\n", KeyName(key), down ? "down" : "up");
}

void Recorder::EndFrame() {
    NoteScreen();
    pending_ += fmt::format("frame {}\n", Time::unscaledDeltaTime());
    Write();
}

void Recorder::Write() {
    // One write of whole lines: a killed run leaves whole lines behind.
    out_ << pending_;
    out_.flush();
    pending_.clear();
}

}  // namespace mirlobo
