// Kept apart from the rest of the window code: the X11 headers define names such as None
// and KeyCode.
#include "platform/sdl/window_system.h"

#include <SDL_syswm.h>

namespace mirlobo {

std::optional<WindowPixels> WindowSystemSize(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    // SDL loads the X11 library itself; the game does not link it, it borrows SDL's.
    using GetGeometry = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*,
                                   unsigned*);
    void* lib = SDL_LoadObject("libX11.so.6");
    auto get = lib ? reinterpret_cast<GetGeometry>(SDL_LoadFunction(lib, "XGetGeometry")) : nullptr;
    Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    const bool ok = get &&
                    get(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth);
    if (lib) SDL_UnloadObject(lib);
    if (!ok) return std::nullopt;
    if (w == 0 || h == 0) return std::nullopt;
    return WindowPixels{static_cast<int>(w), static_cast<int>(h)};
#else
    (void)window;
    return std::nullopt;
#endif
}

}  // namespace mirlobo
