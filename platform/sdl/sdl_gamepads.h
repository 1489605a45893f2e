#pragma once
// Gamepads through SDL's game controller interface: every pad SDL knows a mapping for (the
// database built into SDL, plus any the SDL_GAMECONTROLLERCONFIG variable adds) is opened as it
// is connected, also while playing, and closed as it goes. Its buttons reach the game as the
// pad keys (KeyCode::PadA ...) through Input::KeyDown and KeyUp, its left stick through
// Input::SetStick; a pad that goes lets go of what it held (SDL releases its buttons and
// centres its axes first). Several pads act as one. The
// browser build gets the page's gamepads through the same SDL interface.
#include <SDL.h>

#include <vector>

#include "platform/core/input.h"

namespace mirlobo {

class SdlGamepads {
  public:
    SdlGamepads() = default;
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Starts SDL's game controller subsystem (false, with a log line, when it cannot be);
    // the pads already connected are announced by SDL as connections.
    bool Open();
    // Takes a controller event (true) or leaves any other event alone (false).
    bool HandleEvent(const SDL_Event& e);
    int count() const { return static_cast<int>(pads_.size()); }

    // The pad key of an SDL button, KeyCode::None for a button the game does not use.
    static KeyCode ButtonKey(Uint8 button);

  private:
    struct Pad {
        SDL_GameController* controller;
        SDL_JoystickID id;
    };
    void Add(int deviceIndex);
    void Remove(SDL_JoystickID id);
    void StickMoved(SDL_JoystickID id);
    std::vector<Pad> pads_;
    bool open_ = false;
    Vec2 stick_;  // the stick as last fed, rounded to kStickStep
};

}  // namespace mirlobo
