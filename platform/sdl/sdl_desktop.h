#pragma once
// The desktop services of an SDL window: SDL's URL opener and clipboard, and the window's
// pixels read back from its renderer.
#include <SDL.h>

#include "platform/services/desktop.h"

namespace mirlobo {

class SdlDesktop : public DesktopServices {
  public:
    explicit SdlDesktop(SDL_Renderer* renderer) : renderer_(renderer) {}
    bool OpenUrl(const std::string& url) override;
    bool SetClipboardText(const std::string& text) override;
    std::optional<WindowPicture> ReadWindowPixels() override;
    bool SavePicture(const WindowPicture& picture, const std::filesystem::path& path) override;

  private:
    SDL_Renderer* renderer_;
};

}  // namespace mirlobo
