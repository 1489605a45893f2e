#include "platform/core/input.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace mirlobo {

namespace {
constexpr std::string_view kNames[] = {
    "None",   "Escape",   "Return", "Space", "Backspace", "Tab",     "F1",   "F2",   "F3",    "F4", "F5",
    "F6",     "F7",       "F8",     "F9",    "F10",       "F11",     "F12",  "Left", "Right", "Up", "Down",
    "PageUp", "PageDown", "A",      "B",     "C",         "D",       "E",    "F",    "G",     "H",  "I",
    "J",      "K",        "L",      "M",     "N",         "O",       "P",    "Q",    "R",     "S",  "T",
    "U",      "V",        "W",      "X",     "Y",         "Z",       "0",    "1",    "2",     "3",  "4",
    "5",      "6",        "7",      "8",     "9",         "Control", "Shift"};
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
std::string_view KeyName(KeyCode k) {
    return kNames[static_cast<int>(k)];
}

void Input::BeginFrame() {
    InputState& s = S();
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.path.clear();
    }
    for (int i = 0; i < 3; ++i) s.down[i] = s.up[i] = false;
    std::fill(std::begin(s.keysDown), std::end(s.keysDown), false);
    std::fill(std::begin(s.keysUp), std::end(s.keysUp), false);
    // Held-back events go through the same rules again, so a press, release, press of one
    // finger in one frame takes three frames. The observer saw each of them when it was fed:
    // it is not told again (a recording would write a click's release twice).
    std::vector<DeferredPointer> held;
    held.swap(s.deferred);
    InputObserver* const observer = s.observer;
    s.observer = nullptr;
    for (const DeferredPointer& d : held) {
        switch (d.kind) {
            case DeferredPointer::Down:
                PointerDown(d.position, d.fingerId);
                break;
            case DeferredPointer::MoveTo:
                PointerMove(d.position, d.fingerId);
                break;
            case DeferredPointer::Up:
                PointerUp(d.position, d.fingerId);
                break;
        }
    }
    s.observer = observer;
}

bool Input::HasDeferred(int finger) {
    const auto& d = S().deferred;
    return std::any_of(d.begin(), d.end(), [&](const DeferredPointer& e) { return e.fingerId == finger; });
}

void Input::Defer(DeferredPointer::Kind kind, Vec2 p, int finger) {
    S().deferred.push_back({kind, p, finger});
}

void Input::PointerDown(Vec2 p, int finger) {
    InputState& s = S();
    if (s.observer) s.observer->OnPointer(TouchPhase::Began, p, finger);
    // A release of this finger not yet seen by a frame is not overwritten.
    const bool unseenRelease = std::any_of(s.touches.begin(), s.touches.end(), [&](const Touch& t) {
        return t.fingerId == finger && (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled);
    });
    if (unseenRelease || HasDeferred(finger)) return Defer(DeferredPointer::Down, p, finger);
    std::erase_if(s.touches, [&](const Touch& t) { return t.fingerId == finger; });
    s.touches.push_back({finger, p, TouchPhase::Began, {p}});
    if (finger == 0) {
        s.mouse = p;
        s.held[0] = s.down[0] = true;
    }
}
void Input::PointerMove(Vec2 p, int finger) {
    InputState& s = S();
    if (s.observer) s.observer->OnPointer(TouchPhase::Moved, p, finger);
    if (HasDeferred(finger)) return Defer(DeferredPointer::MoveTo, p, finger);
    if (finger == 0) s.mouse = p;
    for (auto& t : s.touches)
        if (t.fingerId == finger && t.phase != TouchPhase::Ended) {
            if (t.position == p) continue;
            t.position = p;
            t.path.push_back(p);
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
        }
}
void Input::PointerUp(Vec2 p, int finger) {
    InputState& s = S();
    if (s.observer) s.observer->OnPointer(TouchPhase::Ended, p, finger);
    // A press not yet seen by a frame is shown first; the release follows in the next one.
    const bool unseenPress = std::any_of(s.touches.begin(), s.touches.end(), [&](const Touch& t) {
        return t.fingerId == finger && t.phase == TouchPhase::Began;
    });
    if (unseenPress || HasDeferred(finger)) return Defer(DeferredPointer::Up, p, finger);
    for (auto& t : s.touches)
        if (t.fingerId == finger) {
            if (t.position != p) t.path.push_back(p);
            t.position = p;
            t.phase = TouchPhase::Ended;
        }
    if (finger == 0) {
        s.mouse = p;
        s.held[0] = false;
        s.up[0] = true;
    }
}
void Input::KeyDown(KeyCode k) {
    InputState& s = S();
    if (s.observer) s.observer->OnKey(k, true);
    if (!s.keys[static_cast<int>(k)]) s.keysDown[static_cast<int>(k)] = true;
    s.keys[static_cast<int>(k)] = true;
}
void Input::KeyUp(KeyCode k) {
    InputState& s = S();
    if (s.observer) s.observer->OnKey(k, false);
    s.keys[static_cast<int>(k)] = false;
    s.keysUp[static_cast<int>(k)] = true;
}
void Input::Reset() {
    InputState& s = S();
    s.touches.clear();
    s.deferred.clear();
    s.mouse = {};
    for (int i = 0; i < 3; ++i) s.held[i] = s.down[i] = s.up[i] = false;
    std::fill(std::begin(s.keys), std::end(s.keys), false);
    std::fill(std::begin(s.keysDown), std::end(s.keysDown), false);
    std::fill(std::begin(s.keysUp), std::end(s.keysUp), false);
}

}  // namespace mirlobo
