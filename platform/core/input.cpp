/*
 * Turns raw pointer, key and stick events into the per-frame input state of the current context,
 * and translates key names to codes and back. A frame starts with BeginFrame, which wipes the
 * one-frame flags and replays the held-back pointer events; events fed after it add to the same
 * frame. Pointer events go to the observer, then either into the touch list or into the deferred
 * queue, and finger 0 also drives the mouse fields. Key events and the stick's direction keys meet
 * in SetKey, which keeps both the held state and the one-frame edges. Functions here are static
 * and hold nothing themselves, so switching the context switches the whole input state.
 */
#include "platform/core/input.h"

#include "platform/core/input_actions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

namespace mirlobo {

namespace {
// Indexed by KeyCode, so the entries must stand in the same order as the enum.
constexpr std::string_view kNames[] = {"None",
                                       "Escape",
                                       "Return",
                                       "Space",
                                       "Backspace",
                                       "Tab",
                                       "F1",
                                       "F2",
                                       "F3",
                                       "F4",
                                       "F5",
                                       "F6",
                                       "F7",
                                       "F8",
                                       "F9",
                                       "F10",
                                       "F11",
                                       "F12",
                                       "Left",
                                       "Right",
                                       "Up",
                                       "Down",
                                       "PageUp",
                                       "PageDown",
                                       "A",
                                       "B",
                                       "C",
                                       "D",
                                       "E",
                                       "F",
                                       "G",
                                       "H",
                                       "I",
                                       "J",
                                       "K",
                                       "L",
                                       "M",
                                       "N",
                                       "O",
                                       "P",
                                       "Q",
                                       "R",
                                       "S",
                                       "T",
                                       "U",
                                       "V",
                                       "W",
                                       "X",
                                       "Y",
                                       "Z",
                                       "0",
                                       "1",
                                       "2",
                                       "3",
                                       "4",
                                       "5",
                                       "6",
                                       "7",
                                       "8",
                                       "9",
                                       "Shift",
                                       "Ctrl",
                                       "Keypad0",
                                       "Keypad1",
                                       "Keypad2",
                                       "Keypad3",
                                       "Keypad4",
                                       "Keypad5",
                                       "Keypad6",
                                       "Keypad7",
                                       "Keypad8",
                                       "Keypad9",
                                       "PadA",
                                       "PadB",
                                       "PadX",
                                       "PadY",
                                       "PadBack",
                                       "PadStart",
                                       "PadLeftShoulder",
                                       "PadRightShoulder",
                                       "PadUp",
                                       "PadDown",
                                       "PadLeft",
                                       "PadRight",
                                       "PadStickUp",
                                       "PadStickDown",
                                       "PadStickLeft",
                                       "PadStickRight"};
// Catches a key added on one side only; it compares the counts, so two swapped names would still
// pass.
static_assert(std::size(kNames) == static_cast<size_t>(KeyCode::Count));
// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for non-ASCII bytes.
std::string Lower(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}
}  // namespace

// Ignores case by lowering both sides. Aliases are tried first, then the table; an empty or
// unknown name gives None.
KeyCode KeyFromName(std::string_view name) {
    const std::string n = Lower(name);
    if (n == "back" || n == "esc") return KeyCode::Escape;
    if (n == "enter") return KeyCode::Return;
    // Short keypad form: "kp7" gives Keypad0 + 7, which is Keypad7 as long as the ten keypad codes
    // stay consecutive in the enum.
    if (n.size() == 3 && n.starts_with("kp") && n[2] >= '0' && n[2] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + (n[2] - '0'));
    for (size_t i = 1; i < std::size(kNames); ++i)
        if (Lower(kNames[i]) == n) return static_cast<KeyCode>(i);
    return KeyCode::None;
}
// The code must be below KeyCode::Count, since the index is not checked. The view points at a
// string literal and stays valid for the whole run.
std::string_view KeyName(KeyCode k) {
    return kNames[static_cast<int>(k)];
}

void Input::BeginFrame() {
    InputState& s = S();
    // Finished touches must go before the loop below, which would otherwise turn them into
    // Stationary ones that never end.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    // Leaving Began here is also what lets a held-back release through: PointerUp defers for as
    // long as the touch is still in Began.
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.path.clear();
    }
    // Only the edges are cleared; the held buttons and keys last until their own release arrives.
    for (int i = 0; i < 3; ++i) s.down[i] = s.up[i] = false;
    std::fill(std::begin(s.keysDown), std::end(s.keysDown), false);
    std::fill(std::begin(s.keysUp), std::end(s.keysUp), false);
    s.wheel = 0;
    // Held-back events go through the same rules again, so a press, release, press of one
    // finger in one frame takes three frames. The observer saw each of them when it was fed:
    // it is not told again (a recording would write a click's release twice).
    std::vector<DeferredPointer> held;
    // The queue is emptied before the replay because HasDeferred reads it: with the old entries
    // still there, each event would be deferred again. The replay may also push new entries, which
    // must not happen to the vector being walked.
    held.swap(s.deferred);
    InputObserver* const observer = s.observer;
    s.observer = nullptr;
    // Runs after the clearing above, so the flags set here belong to the new frame. With Up and
    // Down held for one finger, Up ends the touch now, and Down then finds that unseen end and
    // goes back into the queue for the next frame.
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

// Once one event of a finger waits, its later ones must wait too, or they would overtake it. Other
// fingers are not held up.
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
    // A deferred press changes neither the mouse nor the held button yet; both follow when it is
    // replayed.
    if (unseenRelease || HasDeferred(finger)) return Defer(DeferredPointer::Down, p, finger);
    // Keeps at most one touch per finger: a second press with no release between them replaces the
    // old touch.
    std::erase_if(s.touches, [&](const Touch& t) { return t.fingerId == finger; });
    s.touches.push_back({finger, p, TouchPhase::Began, {p}});
    if (finger == 0) {
        s.mouse = p;
        s.held[0] = s.down[0] = true;
    }
    s.pointerLast = true;
}
void Input::MouseWheel(float notches) {
    InputState& s = S();
    s.wheel += notches;
    s.pointerLast = true;
}

void Input::PointerMove(Vec2 p, int finger) {
    InputState& s = S();
    if (s.observer) s.observer->OnPointer(TouchPhase::Moved, p, finger);
    if (HasDeferred(finger)) return Defer(DeferredPointer::MoveTo, p, finger);
    if (finger == 0) {
        // A mouse moved without a button held is the pointer in use as well.
        if (s.mouse != p && !s.held[0]) s.pointerLast = true;
        s.mouse = p;
    }
    for (auto& t : s.touches)
        if (t.fingerId == finger && t.phase != TouchPhase::Ended) {
            // An event at the same position leaves the touch Stationary and adds no point to its
            // path.
            if (t.position == p) continue;
            s.pointerLast = true;
            t.position = p;
            t.path.push_back(p);
            // A touch pressed in this frame stays Began although it moved, so the press is not
            // lost; the movement is still found in its position and path.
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
    // For a press and release within one frame, the frame shows Began with the button held. The
    // next BeginFrame makes the touch Stationary, replays this call and gets past this line, so
    // that frame shows Ended with the button up.
    if (unseenPress || HasDeferred(finger)) return Defer(DeferredPointer::Up, p, finger);
    for (auto& t : s.touches)
        if (t.fingerId == finger) {
            // The path gets the release point only if the finger moved since the last event, so
            // the point is not doubled.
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
    SetKey(k, true);
}
void Input::KeyUp(KeyCode k) {
    InputState& s = S();
    if (s.observer) s.observer->OnKey(k, false);
    SetKey(k, false);
}
// Shared by real keys and the stick's direction keys. Keys are not deferred as pointers are: a
// press and release within one frame leave both edge flags set and the key not held.
void Input::SetKey(KeyCode k, bool down) {
    InputState& s = S();
    const int i = static_cast<int>(k);
    // None and codes outside the table are dropped before they can index the arrays.
    if (i <= 0 || i >= static_cast<int>(KeyCode::Count)) return;
    if (down) {
        // Repeated down events for a held key, such as a keyboard's auto-repeat, make no new press
        // edge.
        if (!s.keys[i]) s.keysDown[i] = true;
        s.keys[i] = true;
        // Only a press of a key bound to an action takes over from the pointer; other keys and all
        // releases leave that choice alone.
        if (InputActions::IsActionKey(k)) s.pointerLast = false;
    } else {
        s.keys[i] = false;
        s.keysUp[i] = true;
    }
}

void Input::SetStick(Vec2 v) {
    InputState& s = S();
    // Clamped before the observer is told, so it gets the same values that are stored.
    v = {std::clamp(v.x, -1.f, 1.f), std::clamp(v.y, -1.f, 1.f)};
    if (s.observer) s.observer->OnStick(v);
    // The stick counts as pushed beyond half way and as let go under a third (a stick resting
    // near the threshold does not flicker), in one of eight sectors of 45 degrees.
    const bool wasPushed = s.keys[static_cast<int>(KeyCode::PadStickUp)] ||
                           s.keys[static_cast<int>(KeyCode::PadStickDown)] ||
                           s.keys[static_cast<int>(KeyCode::PadStickLeft)] ||
                           s.keys[static_cast<int>(KeyCode::PadStickRight)];
    const float length = std::hypot(v.x, v.y);
    // Two thresholds: at length 0.4 a stick already pushed stays pushed, while one at rest does
    // not start.
    const bool pushed = length >= (wasPushed ? 0.35f : 0.5f);
    bool want[4] = {};  // up, down, left, right
    if (pushed) {
        const float angle = std::atan2(v.y, v.x);  // 0 right, pi/2 up
        // atan2 gives -pi to pi, so the rounded value runs from -4 to 4, and & 7 wraps the
        // negative ones. For (0.6, -0.6) the angle is -pi/4, which rounds to -1 and becomes sector
        // 7: down and right together.
        const int sector = static_cast<int>(std::lround(angle / (std::numbers::pi_v<float> / 4))) & 7;
        want[0] = sector >= 1 && sector <= 3;
        want[1] = sector >= 5 && sector <= 7;
        want[2] = sector >= 3 && sector <= 5;
        want[3] = sector == 7 || sector <= 1;
    }
    s.stick = v;
    const KeyCode keys[4] = {KeyCode::PadStickUp, KeyCode::PadStickDown, KeyCode::PadStickLeft,
                             KeyCode::PadStickRight};
    // Only changed directions are passed on, or an idle stick would raise release edges on every
    // call. SetKey is used instead of KeyDown because the observer already has the position and
    // must not get the derived keys as well.
    for (int d = 0; d < 4; ++d)
        if (want[d] != s.keys[static_cast<int>(keys[d])]) SetKey(keys[d], want[d]);
}
// Drops held keys and touches without any release edge, so readers see them vanish rather than
// end. The observer stays attached.
void Input::Reset() {
    InputState& s = S();
    s.touches.clear();
    s.deferred.clear();
    s.mouse = {};
    for (int i = 0; i < 3; ++i) s.held[i] = s.down[i] = s.up[i] = false;
    std::fill(std::begin(s.keys), std::end(s.keys), false);
    std::fill(std::begin(s.keysDown), std::end(s.keysDown), false);
    std::fill(std::begin(s.keysUp), std::end(s.keysUp), false);
    std::fill(std::begin(s.consumed), std::end(s.consumed), false);
    s.stick = {};
    s.wheel = 0;
    s.pointerLast = true;
    // The action layer keeps its own repeat timers and pending step, which would otherwise outlive
    // the keys they came from.
    InputActions::Reset();
}

}  // namespace mirlobo
