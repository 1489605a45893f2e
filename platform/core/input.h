#pragma once
// Touches, mouse and keys of the current frame. Backends feed it (mouse and touch screens
// both become touches); game code reads it.
#include <string_view>
#include <vector>

#include "platform/core/context.h"

namespace mirlobo {

KeyCode KeyFromName(std::string_view name);  // "Escape", "F11", "a", "space", "1" ...
std::string_view KeyName(KeyCode k);

struct Screen {
    static int& width() { return Context::Current().screen.width; }
    static int& height() { return Context::Current().screen.height; }
    static float& dpi() { return Context::Current().screen.dpi; }
};

class Input {
  public:
    static int touchCount() { return static_cast<int>(S().touches.size()); }
    static Touch GetTouch(int i) { return S().touches.at(i); }
    static const std::vector<Touch>& touches() { return S().touches; }
    static Vec2 mousePosition() { return S().mouse; }
    static bool GetMouseButton(int b) { return b >= 0 && b < 3 && S().held[b]; }
    static bool GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().down[b]; }
    static bool GetMouseButtonUp(int b) { return b >= 0 && b < 3 && S().up[b]; }
    static bool GetKey(KeyCode k) { return S().keys[static_cast<int>(k)]; }
    static bool GetKeyDown(KeyCode k) { return S().keysDown[static_cast<int>(k)]; }
    static bool GetKeyUp(KeyCode k) { return S().keysUp[static_cast<int>(k)]; }

    // Backend side. BeginFrame clears the per-frame flags, ends finished touches and then
    // applies the pointer events held back from the frame before.
    //
    // A frame shows each touch in one phase only, so a press and a release of one finger
    // that arrive in the same frame (a touchpad tap, a synthetic click) would leave only the
    // release: nobody would see the press. Instead the frame shows the press (Began) and
    // the release is held back to the next frame (Ended); a press that follows a release of
    // the same finger within one frame waits likewise, and so does anything that finger
    // sends after a held-back event, so every touch is seen as Began ... Ended, in order.
    static void BeginFrame();
    static void PointerDown(Vec2 screenPos, int finger = 0);
    static void PointerMove(Vec2 screenPos, int finger = 0);
    static void PointerUp(Vec2 screenPos, int finger = 0);
    static void KeyDown(KeyCode k);
    static void KeyUp(KeyCode k);
    // The gamepad's left stick at `position` (-1 to 1 on each axis, y up): the observer is
    // told the position, and the stick's direction keys (KeyCode::PadStickUp ...) go down
    // and up with it, as keys, for whoever reads keys.
    static void SetStick(Vec2 position);
    static Vec2 stick() { return S().stick; }
    // The mouse wheel turned by `notches` (+ away from the player): added to this frame's
    // wheel(), which BeginFrame clears; the pointer is in use.
    static void MouseWheel(float notches);
    static float wheel() { return S().wheel; }
    // The last input that counts was a pointer's (see InputState::pointerLast).
    static bool pointerLast() { return S().pointerLast; }
    static void Reset();
    // Who sees every event fed above, once as it is fed (a held-back one is not told again
    // when a later frame applies it); null for nobody.
    static void SetObserver(InputObserver* observer) { S().observer = observer; }
    static InputObserver* observer() { return S().observer; }

  private:
    static InputState& S() { return Context::Current().input; }
    static bool HasDeferred(int finger);
    static void Defer(DeferredPointer::Kind kind, Vec2 p, int finger);
    static void SetKey(KeyCode k, bool down);  // unobserved
};

}  // namespace mirlobo
