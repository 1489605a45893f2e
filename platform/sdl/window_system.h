#pragma once
// What the window system itself says about a window, where SDL only knows what it asked for.
#include <SDL.h>

#include <optional>

namespace mirlobo {

struct WindowPixels {
    int width = 0, height = 0;
};

// The size the window system gave the window, when it can be asked (X11); none otherwise.
// Without a window manager an X server ignores the request for full screen, while SDL
// takes the window to be as large as the screen.
std::optional<WindowPixels> WindowSystemSize(SDL_Window* window);

}  // namespace mirlobo
