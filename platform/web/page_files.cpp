#include "platform/web/page_files.h"

#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace mirlobo {

namespace {
// One page, one inbox: it belongs to the page, not to a game's context.
std::optional<PageFile>& Inbox() {
    static std::optional<PageFile> inbox;
    return inbox;
}
}  // namespace

bool HandPageFile(const std::string& name, std::string bytes, bool stored) {
    if (name.empty() || name.size() > 255 || bytes.size() > kMaxPageFileBytes) return false;
    // An upload's name is a name only: whatever folder the page said is dropped.
    std::string kept = name;
    if (!stored) {
        const size_t slash = kept.find_last_of("/\\");
        if (slash != std::string::npos) kept = kept.substr(slash + 1);
        if (kept.empty() || kept == "." || kept == "..") return false;
    }
    Inbox() = PageFile{std::move(kept), stored ? std::string() : std::move(bytes), stored};
    return true;
}

std::optional<PageFile> TakePageFile() {
    std::optional<PageFile> file = std::move(Inbox());
    Inbox().reset();
    return file;
}

#ifdef __EMSCRIPTEN__

bool PageFilesAvailable() {
    return true;
}

void OfferPageDownload(const std::string& fileName, const std::string& text) {
    EM_ASM(
        {
            if (Module.mirloboDownload) Module.mirloboDownload(UTF8ToString($0), HEAPU8.slice($1, $1 + $2));
        },
        fileName.c_str(), text.data(), text.size());
}

void AskPageForFile(const std::string& storedFolder, const std::string& warning) {
    EM_ASM(
        {
            if (Module.mirloboChooseFile) Module.mirloboChooseFile(UTF8ToString($0), UTF8ToString($1));
        },
        storedFolder.c_str(), warning.c_str());
}

#else

bool PageFilesAvailable() {
    return false;
}

void OfferPageDownload(const std::string&, const std::string&) {}

void AskPageForFile(const std::string&, const std::string&) {}

#endif

}  // namespace mirlobo

#ifdef __EMSCRIPTEN__
// The page's entry for a chosen file: `length` bytes at `bytes` (the page's own copy, freed by
// it afterwards), or a stored file's path with no bytes. Returns 1 when the file was taken.
extern "C" EMSCRIPTEN_KEEPALIVE int mirlobo_page_file(const char* name, const char* bytes, int length,
                                                      int stored) {
    if (!name || length < 0 || (length > 0 && !bytes)) return 0;
    if (static_cast<size_t>(length) > mirlobo::kMaxPageFileBytes) return 0;
    return mirlobo::HandPageFile(name, std::string(bytes ? bytes : "", static_cast<size_t>(length)),
                                 stored != 0)
               ? 1
               : 0;
}
#endif
