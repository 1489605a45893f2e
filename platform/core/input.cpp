#include "platform/core/input.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace mirlobo {

namespace {
constexpr std::string_view kNames[] = {
    "None", "Escape", "Return", "Space", "Backspace", "Tab", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8",
    "F9", "F10", "F11", "F12", "Left", "Right", "Up", "Down", "PageUp", "PageDown", "A", "B", "C", "D", "E",
    "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
static_assert(std::size(kNames) == static_cast<size_t>(KeyCode::Count));
std::string Lower(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}
}  // namespace

KeyCode KeyFromName(std::string_view name) {
    const std::string n = Lower(name);
    if (n == "back" || n == "esc") return KeyCode::Escape;
    if (n == "enter") return KeyCode::Return;
    for (size_t i = 1; i < std::size(kNames); ++i)
        if (Lower(kNames[i]) == n) return static_cast<KeyCode>(i);
    return KeyCode::None;
}
std::string_view KeyName(KeyCode k) { return kNames[static_cast<int>(k)]; }

void Input::BeginFrame() {
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : touches_) t.phase = TouchPhase::Stationary;
    for (int i = 0; i < 3; ++i) down_[i] = up_[i] = false;
    std::fill(std::begin(keysDown_), std::end(keysDown_), false);
    std::fill(std::begin(keysUp_), std::end(keysUp_), false);
}

void Input::PointerDown(Vec2 p, int finger) {
    std::erase_if(touches_, [&](const Touch& t) { return t.fingerId == finger; });
    touches_.push_back({finger, p, TouchPhase::Began});
    if (finger == 0) {
        mouse_ = p;
        held_[0] = down_[0] = true;
    }
}
void Input::PointerMove(Vec2 p, int finger) {
    if (finger == 0) mouse_ = p;
    for (auto& t : touches_)
        if (t.fingerId == finger && t.phase != TouchPhase::Ended) {
            if (t.position == p) continue;
            t.position = p;
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
        }
}
void Input::PointerUp(Vec2 p, int finger) {
    for (auto& t : touches_)
        if (t.fingerId == finger) {
            t.position = p;
            t.phase = TouchPhase::Ended;
        }
    if (finger == 0) {
        mouse_ = p;
        held_[0] = false;
        up_[0] = true;
    }
}
void Input::KeyDown(KeyCode k) {
    if (!keys_[static_cast<int>(k)]) keysDown_[static_cast<int>(k)] = true;
    keys_[static_cast<int>(k)] = true;
}
void Input::KeyUp(KeyCode k) {
    keys_[static_cast<int>(k)] = false;
    keysUp_[static_cast<int>(k)] = true;
}
void Input::Reset() {
    touches_.clear();
    mouse_ = {};
    for (int i = 0; i < 3; ++i) held_[i] = down_[i] = up_[i] = false;
    std::fill(std::begin(keys_), std::end(keys_), false);
    std::fill(std::begin(keysDown_), std::end(keysDown_), false);
    std::fill(std::begin(keysUp_), std::end(keysUp_), false);
}

}  // namespace mirlobo
