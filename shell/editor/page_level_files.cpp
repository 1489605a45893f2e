/*
 * Decides where an edited level is kept and carries out the save. LevelStoragePath turns a
 * requested path into the stored one, MakeLevelSaveTarget expects that result, and the target's
 * Save writes the file, syncs the page's store and offers the download. Without page files, paths
 * pass through unchanged and a plain file target is used.
 */
#include "shell/editor/page_level_files.h"

#include <algorithm>
#include <filesystem>

#include "platform/io/paths.h"
#include "platform/io/resources.h"
#include "platform/web/page_files.h"
#include "platform/web/page_script.h"

namespace mirlobo {

bool PageSaveTarget::Save(LevelEditor& editor, std::string* why) {
    if (!FileSaveTarget::Save(editor, why)) return false;
    SyncPageFiles();
    // The download is the file as written, read back: the player's copy and the stored one are
    // the same bytes.
    std::string error;
    // By now the file is written and synced, so a false return from here means only that no
    // download was offered.
    auto written = Resources::ReadFile(Name(), &error, Resources::kMaxTextBytes);
    if (!written) {
        if (why) *why = Name() + ": saved, but it cannot be read back for the download (" + error + ")";
        return false;
    }
    OfferPageDownload(std::filesystem::path(Name()).filename().string(), *written);
    return true;
}

std::string StoredLevelsFolder() {
    if (!PageFilesAvailable()) return "";
    const std::filesystem::path data = DataDir();
    return data.empty() ? "" : (data / "levels").string();
}

std::string LevelStoragePath(const std::string& path) {
    const std::string folder = StoredLevelsFolder();
    if (folder.empty()) return path;
    const std::filesystem::path p = std::filesystem::path(path).lexically_normal();
    const std::filesystem::path data = std::filesystem::path(DataDir()).lexically_normal();
    // Whole path components are compared: with data folder /data, /data/levels/a.txt stays put,
    // while /database/a.txt becomes /data/levels/a.txt.
    if (p.is_absolute() && std::mismatch(data.begin(), data.end(), p.begin(), p.end()).first == data.end())
        return p.string();  // already kept in the store
    return (std::filesystem::path(folder) / p.filename()).string();
}

std::unique_ptr<LevelSaveTarget> MakeLevelSaveTarget(const std::string& path) {
    if (PageFilesAvailable()) return std::make_unique<PageSaveTarget>(path);
    return std::make_unique<FileSaveTarget>(path);
}

}  // namespace mirlobo
