/*
 * Hands URLs and clipboard text to SDL and moves window pixels between SDL surfaces and a tightly
 * packed buffer, four bytes a pixel. Failures come back as false or an empty optional, so callers
 * need no SDL error handling.
 */
#include "platform/sdl/sdl_desktop.h"

#include <cstring>

#include "platform/core/log.h"
#include "platform/sdl/screenshot.h"

namespace mirlobo {

bool SdlDesktop::OpenUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning("{} could not be opened: {}", url, SDL_GetError());
        return false;
    }
    return true;
}

bool SdlDesktop::SetClipboardText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log::Warning("the clipboard did not take the text: {}", SDL_GetError());
        return false;
    }
    return true;
}

std::optional<WindowPicture> SdlDesktop::ReadWindowPixels() {
    SDL_Surface* s = ReadRendererPixels(renderer_);
    if (!s) return std::nullopt;
    WindowPicture p;
    p.width = s->w;
    p.height = s->h;
    p.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
    // Copied row by row because a surface's pitch may exceed width * 4; the padding must not enter
    // the packed buffer.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&p.rgba[static_cast<size_t>(y) * s->w * 4],
                    static_cast<uint8_t*>(s->pixels) + y * s->pitch, static_cast<size_t>(s->w) * 4);
    SDL_FreeSurface(s);
    return p;
}

bool SdlDesktop::SavePicture(const WindowPicture& picture, const std::filesystem::path& path) {
    // Signs are tested first, since a negative size would wrap in the size_t product. A 2 x 3
    // picture needs at least 24 bytes.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() < static_cast<size_t>(picture.width) * picture.height * 4) {
        Log::Error("{}: the picture to save is empty", path.string());
        return false;
    }
    // The surface borrows the picture's pixels without copying, so freeing it leaves them intact.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(picture.rgba.data()),
                                                        picture.width, picture.height, 32, picture.width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::Error("{}: {}", path.string(), SDL_GetError());
        return false;
    }
    const bool ok = SavePng(s, path);
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace mirlobo
