#pragma once
// Files that go between the browser build and its page: a text offered as a download, and the
// page's file chooser (the files of a stored folder, or a file uploaded from the player's
// machine). The page hands a chosen file over as data only: it is copied into an inbox the
// program empties on its own frame, at most kMaxPageFileBytes long. A native program has no
// page: nothing is offered there and nothing arrives.
#include <cstddef>
#include <optional>
#include <string>

namespace mirlobo {

// True in the browser build.
bool PageFilesAvailable();

// The page offers `text` as a download named `fileName` (a Blob and a link's click).
void OfferPageDownload(const std::string& fileName, const std::string& text);

// The page shows its file chooser: the files of `storedFolder` (in the page's persistent file
// system) to pick from, and an upload; `warning` (when not empty) is said above them. What is
// chosen arrives through TakePageFile.
void AskPageForFile(const std::string& storedFolder, const std::string& warning = "");

// A file the page handed over: an upload's name and bytes, or the path of a stored file.
struct PageFile {
    std::string name;     // the upload's own name (no folder), or the stored file's path
    std::string text;     // the upload's bytes; empty for a stored file
    bool stored = false;  // name is a path in the page's file system
};
inline constexpr size_t kMaxPageFileBytes = 1 << 20;

// The file handed over since the last call, if any (a later one replaces one not taken).
std::optional<PageFile> TakePageFile();

// What the page's side calls: puts a file into the inbox. False (nothing kept) when the
// bytes are longer than kMaxPageFileBytes or the name is empty or longer than 255 bytes.
bool HandPageFile(const std::string& name, std::string bytes, bool stored);

}  // namespace mirlobo
