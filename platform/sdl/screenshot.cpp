/*
 * Reads a renderer's output back into a surface and encodes it in the format the file extension
 * selects. The renderer overload of SavePng passes the pixels to the surface overload, where a
 * failed read arrives as null and is logged with the path.
 */
#include "platform/sdl/screenshot.h"

#include <SDL_image.h>

#include "platform/core/log.h"

namespace mirlobo {

bool SavePng(SDL_Surface* surface, const std::filesystem::path& path) {
    if (!surface) {
        Log::Error("screenshot {}: nothing to save", path.string());
        return false;
    }
    std::string ext = path.extension().string();
    // Lower-cased so that ".JPG" also selects JPEG; other extensions, or none, get PNG data.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const int rc = (ext == ".jpg" || ext == ".jpeg") ? IMG_SaveJPG(surface, path.string().c_str(), 90)
                                                     : IMG_SavePNG(surface, path.string().c_str());
    if (rc != 0) {
        Log::Error("screenshot {} could not be written: {}", path.string(), IMG_GetError());
        return false;
    }
    return true;
}

SDL_Surface* ReadRendererPixels(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    if (!renderer || SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
    // Draw calls may still be batched, so they are submitted before the read.
    SDL_RenderFlush(renderer);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
        Log::Error("reading the screen failed: {}", SDL_GetError());
        // The caller gets a fully read surface or null, so a failed read frees it here.
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool SavePng(SDL_Renderer* renderer, const std::filesystem::path& path) {
    // Read before presenting: after a present the back buffer's contents are undefined.
    SDL_Surface* s = ReadRendererPixels(renderer);
    const bool ok = SavePng(s, path);
    if (s) SDL_FreeSurface(s);
    return ok;
}

}  // namespace mirlobo
