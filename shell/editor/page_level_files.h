#pragma once
// Where the editor's levels go in the browser build: the page's persistent file system (the
// data folder, kept in IndexedDB) and a download of each save. Natively a save is a file only.
#include <memory>
#include <string>

#include "shell/editor/level_editor_screen.h"

namespace mirlobo {

// A level file in the page's persistent folder: saved as a file is (a temporary file, then a
// rename), then copied to the browser's store and offered as a download of the same bytes.
class PageSaveTarget : public FileSaveTarget {
  public:
    using FileSaveTarget::FileSaveTarget;
    bool Save(LevelEditor& editor, std::string* why) override;
};

// The folder of the levels kept in the page's persistent store (the data folder's levels/);
// empty natively and when the run has no data folder.
std::string StoredLevelsFolder();

// Where a level of `path` is kept: in the browser a path outside the persistent folder goes
// into it under its own file name (a page reload finds it there again); natively, and without
// a data folder, the path itself.
std::string LevelStoragePath(const std::string& path);

// The save target of a level kept at `path` (LevelStoragePath already applied).
std::unique_ptr<LevelSaveTarget> MakeLevelSaveTarget(const std::string& path);

}  // namespace mirlobo
