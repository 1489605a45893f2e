#pragma once
// Touches and keys as the input state of a context holds them (see input.h for the accessors).
#include <vector>

#include "platform/core/math.h"

namespace mirlobo {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;  // screen pixels, origin at the bottom-left corner, y up
    TouchPhase phase = TouchPhase::Began;
    // Every place the touch went to in this frame, in order, `position` last: the press
    // point first in the frame it began, then each move (and the release point) that changed
    // the position. Empty when the touch stayed where it was. A fast swipe sends several
    // moves in one frame; `position` alone would leave out the corners its path turned.
    std::vector<Vec2> path;
};

enum class KeyCode {
    None,
    Escape,
    Return,
    Space,
    Backspace,
    Tab,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    // Modifiers (either side) and the numeric keypad (its Enter is Return).
    Shift,
    Ctrl,
    Keypad0,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    // A gamepad's buttons as keys (in the layout of SDL's game controllers: A is the bottom
    // face button), and the left stick's eight directions (Input::SetStick sets them).
    PadA,
    PadB,
    PadX,
    PadY,
    PadBack,
    PadStart,
    PadLeftShoulder,
    PadRightShoulder,
    PadUp,
    PadDown,
    PadLeft,
    PadRight,
    PadStickUp,
    PadStickDown,
    PadStickLeft,
    PadStickRight,
    Count
};
constexpr bool IsPadKey(KeyCode k) {
    return k >= KeyCode::PadA && k <= KeyCode::PadStickRight;
}
constexpr bool IsStickKey(KeyCode k) {
    return k >= KeyCode::PadStickUp && k <= KeyCode::PadStickRight;
}
// Sees every touch and key a backend feeds to Input, in the order they come (the app's
// recorder of played runs registers one through Input::SetObserver).
class InputObserver {
  public:
    virtual ~InputObserver() = default;
    // phase is Began (press), Moved or Ended (release); screen pixels, origin bottom-left.
    virtual void OnPointer(TouchPhase phase, Vec2 screen, int finger) = 0;
    virtual void OnKey(KeyCode key, bool down) = 0;
    // The left stick moved to `position` (see Input::SetStick); the stick's direction keys
    // that follow from it are not told to OnKey.
    virtual void OnStick(Vec2 position) { (void)position; }
};

// A pointer event held back for a later frame (see Input::PointerDown).
struct DeferredPointer {
    enum Kind { Down, MoveTo, Up } kind;
    Vec2 position;
    int fingerId = 0;
};

struct InputState {
    InputObserver* observer = nullptr;  // not cleared by Input::Reset
    std::vector<Touch> touches;
    std::vector<DeferredPointer> deferred;  // in arrival order
    Vec2 mouse;
    bool held[3] = {}, down[3] = {}, up[3] = {};
    bool keys[static_cast<int>(KeyCode::Count)] = {};
    bool keysDown[static_cast<int>(KeyCode::Count)] = {};
    bool keysUp[static_cast<int>(KeyCode::Count)] = {};
    Vec2 stick;       // the left stick, -1 to 1 on each axis, y up
    float wheel = 0;  // the mouse wheel's turns in this frame: + away from the player (up)
    // The last input that counts was the pointer (a press or a move), not a key or a pad:
    // the keyboard's cursor and focus ring hide meanwhile. A fresh state is a pointer one.
    bool pointerLast = true;
    // A key whose press was used up (InputActions::Consume) until it is released.
    bool consumed[static_cast<int>(KeyCode::Count)] = {};
};

}  // namespace mirlobo
