#include "platform/sdl/grayscale.h"

namespace mirlobo {

SDL_Surface* Desaturate(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        if (!c) return s;  // drawn in colour rather than not at all
        SDL_FreeSurface(s);
        s = c;
    }
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return s;
    for (int y = 0; y < s->h; ++y) {
        Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x, p += 4) {
            // Bytes are R, G, B, A in memory for RGBA32 on every byte order.
            const Uint8 v = static_cast<Uint8>((299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000);
            p[0] = p[1] = p[2] = v;
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return s;
}

}  // namespace mirlobo
