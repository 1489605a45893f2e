#pragma once
// Touches, mouse and keys of the current frame. Backends feed it (mouse and touch screens
// both become touches); game code reads it.
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace mirlobo {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;  // screen pixels, origin at the bottom-left corner, y up
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
    None, Escape, Return, Space, Backspace, Tab, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Left, Right, Up, Down, PageUp, PageDown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Count
};
KeyCode KeyFromName(std::string_view name);  // "Escape", "F11", "a", "space", "1" ...
std::string_view KeyName(KeyCode k);

struct Screen {
    static inline int width = 540;
    static inline int height = 960;
    static inline float dpi = 96;
};

class Input {
public:
    static int touchCount() { return static_cast<int>(touches_.size()); }
    static Touch GetTouch(int i) { return touches_.at(i); }
    static const std::vector<Touch>& touches() { return touches_; }
    static Vec2 mousePosition() { return mouse_; }
    static bool GetMouseButton(int b) { return b >= 0 && b < 3 && held_[b]; }
    static bool GetMouseButtonDown(int b) { return b >= 0 && b < 3 && down_[b]; }
    static bool GetMouseButtonUp(int b) { return b >= 0 && b < 3 && up_[b]; }
    static bool GetKey(KeyCode k) { return keys_[static_cast<int>(k)]; }
    static bool GetKeyDown(KeyCode k) { return keysDown_[static_cast<int>(k)]; }
    static bool GetKeyUp(KeyCode k) { return keysUp_[static_cast<int>(k)]; }

    // Backend side. BeginFrame clears the per-frame flags and ends finished touches.
    static void BeginFrame();
    static void PointerDown(Vec2 screenPos, int finger = 0);
    static void PointerMove(Vec2 screenPos, int finger = 0);
    static void PointerUp(Vec2 screenPos, int finger = 0);
    static void KeyDown(KeyCode k);
    static void KeyUp(KeyCode k);
    static void Reset();

private:
    static inline std::vector<Touch> touches_;
    static inline Vec2 mouse_;
    static inline bool held_[3] = {}, down_[3] = {}, up_[3] = {};
    static inline bool keys_[static_cast<int>(KeyCode::Count)] = {};
    static inline bool keysDown_[static_cast<int>(KeyCode::Count)] = {};
    static inline bool keysUp_[static_cast<int>(KeyCode::Count)] = {};
};

}  // namespace mirlobo
