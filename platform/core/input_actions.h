#pragma once
// What the player asks for by keyboard and gamepad, one level above the keys: "Up", "Confirm",
// "Back" ... Each action is bound to a few keys (the table below); a gamepad reaches the game
// as keys too (KeyCode::PadA ..., the left stick as its four direction keys, see
// Input::SetStick), so scripts and recordings see a pad as keys and replay it alike.
//
//   Up / Down / Left / Right  arrows, W A S D, keypad 8 2 4 6 (7 9 1 3 are two at once),
//                             d-pad, left stick
//   Confirm                   Space, Return (also the keypad's Enter), keypad 5, pad A
//   Back                      Escape, pad B, pad Back
//   DropLast                  Backspace, pad B
//   FocusNext / FocusPrev     Tab / Shift+Tab
//   PageUp / PageDown         Page Up / Page Down, pad left / right shoulder
//   Pause                     pad Start
//   Boost1 ... Boost5         1 ... 5 (the digits row)
//
// A key may serve several actions (pad B is Back and DropLast; keypad 7 is Up and Left): the
// reader that acts on a press calls Consume, and the other actions of that key stay quiet
// until it is released.
//
// Pressed(a) is true in the frame a bound key goes down and, for the actions that step
// (directions, DropLast, focus and page moves), again while it is held: first after
// kRepeatDelay, then every kRepeatInterval. The repeat runs on the real-time clock, so it
// works while the game is paused (time scale 0). Update runs once per frame, from the
// engine's Tick, after the frame's input is in.
//
// DirectionStep() is the board cursor's and the menus' eight-way move: the direction of the held
// direction keys, once when they go down and again on the repeat. A lone direction key waits
// up to kChordWindow for a second one, so two keys pressed "at once" (a few milliseconds apart)
// make one diagonal step instead of two straight ones.
//
// pointerLast() says whether the last input that counts came from the pointer (a press or a
// move of the mouse or a finger) rather than from an action key or the pad: a keyboard
// cursor or focus ring hides meanwhile and comes back with the first key.
#include "platform/core/input.h"

namespace mirlobo {

enum class Action {
    Up,
    Down,
    Left,
    Right,
    Confirm,
    Back,
    DropLast,
    FocusNext,
    FocusPrev,
    PageUp,
    PageDown,
    Pause,
    Boost1,
    Boost2,
    Boost3,
    Boost4,
    Boost5,
    Count
};

// An eight-way step: x +1 right, y +1 up (screen up: a board's row above); {0,0} none.
struct Step {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const Step&) const = default;
    constexpr explicit operator bool() const { return x != 0 || y != 0; }
};

class InputActions {
  public:
    static constexpr float kRepeatDelay = 0.35f;     // s, from the press to the first repeat
    static constexpr float kRepeatInterval = 0.09f;  // s, between repeats
    static constexpr float kChordWindow = 0.05f;     // s, a lone direction waits for a second

    static bool Held(Action a);      // a bound key is down (and not used up)
    static bool Pressed(Action a);   // went down this frame, or repeats (see above)
    static bool Released(Action a);  // a bound key went up this frame and none is held
    static Step DirectionStep();     // this frame's eight-way step (see above)
    static Step HeldDirection();     // the direction the held keys point to now
    static bool pointerLast() { return Input::pointerLast(); }

    // The press of `a` is used: the keys that make it held or pressed now stay quiet for
    // every action until they are released (no Released either).
    static void Consume(Action a);
    // Whether `k` serves some action (such a key brings the cursor back after the pointer).
    static bool IsActionKey(KeyCode k);

    // Engine side: once per frame after the input is fed; realDelta in real seconds.
    static void Update(float realDelta);
    static void Reset();  // forget repeats and pending steps (Input::Reset calls it)
};

}  // namespace mirlobo
