/*
 * Keeps one desktop implementation and one data folder per context and passes the free calls on to
 * that implementation. Each forwarding call looks it up afresh, so SetDesktopServices takes effect
 * at once; with none set the call logs and gives its failure value. FileUrl stands apart and
 * touches no state. RecordingDesktop collects what it is asked in public members for tests to
 * inspect.
 */
#include "platform/services/desktop.h"

#include <cstdio>

#include "platform/core/context.h"
#include "platform/core/log.h"

namespace mirlobo {

namespace {
struct DesktopState {
    std::unique_ptr<DesktopServices> services;
    std::optional<std::filesystem::path> dataDir;
};
DesktopState& State() {
    return Context::Current().Get<DesktopState>();
}
}  // namespace

// Replacing or clearing destroys the previous implementation, so pointers taken earlier from
// CurrentDesktopServices must not be used afterwards.
void SetDesktopServices(std::unique_ptr<DesktopServices> services) {
    State().services = std::move(services);
}

DesktopServices* CurrentDesktopServices() {
    return State().services.get();
}

void SetServicesDataDir(std::optional<std::filesystem::path> dir) {
    State().dataDir = std::move(dir);
}

// The reference is to the context's own state and shows later changes by SetServicesDataDir; copy
// the path to keep it.
const std::optional<std::filesystem::path>& ServicesDataDir() {
    return State().dataDir;
}

bool OpenUrl(const std::string& url) {
    DesktopServices* d = CurrentDesktopServices();
    if (!d) {
        Log::Info("no desktop to open {}", url);
        return false;
    }
    return d->OpenUrl(url);
}

bool SetClipboardText(const std::string& text) {
    DesktopServices* d = CurrentDesktopServices();
    if (!d) {
        Log::Info("no desktop clipboard to take the text");
        return false;
    }
    return d->SetClipboardText(text);
}

std::optional<WindowPicture> ReadWindowPixels() {
    DesktopServices* d = CurrentDesktopServices();
    if (!d) {
        Log::Info("no window to read the picture of");
        return std::nullopt;
    }
    return d->ReadWindowPixels();
}

bool SavePicture(const WindowPicture& picture, const std::filesystem::path& path) {
    DesktopServices* d = CurrentDesktopServices();
    if (!d) {
        Log::Info("no picture writer for {}", path.string());
        return false;
    }
    return d->SavePicture(picture, path);
}

std::string FileUrl(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(path, ec);
    if (ec) abs = path;
    std::string url = "file://";
    static const char kHex[] = "0123456789ABCDEF";
    // Reading the bytes as unsigned keeps c >> 4 within 0 to 15 for values above 127, which a
    // signed char would turn negative.
    for (unsigned char c : abs.generic_string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            // A space (0x20) becomes %20: the high half gives 2, the low half 0.
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

bool RecordingDesktop::OpenUrl(const std::string& url) {
    openedUrls.push_back(url);
    return true;
}

bool RecordingDesktop::SetClipboardText(const std::string& text) {
    clipboard.push_back(text);
    return true;
}

std::optional<WindowPicture> RecordingDesktop::ReadWindowPixels() {
    ++pixelReads;
    return window;
}

bool RecordingDesktop::SavePicture(const WindowPicture& picture, const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    if (!f) {
        Log::Error("{}: cannot be written", path.string());
        return false;
    }
    std::fprintf(f, "P6\n%d %d\n255\n", picture.width, picture.height);
    // Takes R, G and B of each pixel and skips A: the default 2 x 2 window of 16 bytes gives 12.
    // An incomplete pixel at the end is left out.
    for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4) std::fwrite(&picture.rgba[i], 1, 3, f);
    const bool ok = std::fclose(f) == 0;
    if (ok) savedPictures.push_back(path);
    return ok;
}

}  // namespace mirlobo
