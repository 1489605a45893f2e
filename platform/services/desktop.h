#pragma once
// The desktop's own services the game calls: opening a web page or a folder with the
// desktop's opener, putting text on the clipboard, and reading back what the window shows.
// The app registers the SDL implementation for its context; tests register a
// RecordingDesktop (or nothing: without a registered implementation every call is a no-op
// that reports failure, so headless runs touch nothing outside the process).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirlobo {

// Pixels read back from the window: rows top to bottom, 4 bytes (R, G, B, A) each.
struct WindowPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

class DesktopServices {
  public:
    virtual ~DesktopServices() = default;
    // Opens a web address or a file:// address with the desktop's opener (never a shell).
    virtual bool OpenUrl(const std::string& url) = 0;
    virtual bool SetClipboardText(const std::string& text) = 0;
    // What the window shows now; nullopt when it cannot be read.
    virtual std::optional<WindowPicture> ReadWindowPixels() = 0;
    // Writes a picture as JPEG (path ending .jpg/.jpeg) or PNG; false on failure.
    virtual bool SavePicture(const WindowPicture& picture, const std::filesystem::path& path) = 0;
};

// The folder the services keep their files in (analytics.jsonl, shares/): the data folder in
// a window run or a headless run given one; none otherwise, and then they write nowhere.
void SetServicesDataDir(std::optional<std::filesystem::path> dir);
const std::optional<std::filesystem::path>& ServicesDataDir();

// Sets (or with null clears) the implementation of this context.
void SetDesktopServices(std::unique_ptr<DesktopServices> services);
DesktopServices* CurrentDesktopServices();

// The calls the game makes; each logs and returns false when nothing can do it.
bool OpenUrl(const std::string& url);
bool SetClipboardText(const std::string& text);
std::optional<WindowPicture> ReadWindowPixels();
bool SavePicture(const WindowPicture& picture, const std::filesystem::path& path);
// "file://" plus the absolute path, with the characters an address cannot hold escaped.
std::string FileUrl(const std::filesystem::path& path);

// Records every call instead of doing it: for tests. SavePicture writes a small binary
// PPM at the path so that tests can see a file appear.
class RecordingDesktop : public DesktopServices {
  public:
    bool OpenUrl(const std::string& url) override;
    bool SetClipboardText(const std::string& text) override;
    std::optional<WindowPicture> ReadWindowPixels() override;
    bool SavePicture(const WindowPicture& picture, const std::filesystem::path& path) override;

    std::vector<std::string> openedUrls;
    std::vector<std::string> clipboard;  // every text set, oldest first
    int pixelReads = 0;
    std::vector<std::filesystem::path> savedPictures;
    WindowPicture window{2, 2, std::vector<uint8_t>(16, 200)};
};

}  // namespace mirlobo
