// LevelManager: reading a level text into the level fields (the parser is ParseLevelText of
// board/), from a string or from the level resources.
#include <optional>
#include <string>
#include <string_view>

#include "board/level_data.h"
#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/core/log.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"

namespace mirlobo {

bool LevelManager::ProcessGameDataFromString(std::string_view mapText) {
    return ProcessGameDataFromString(mapText, Resources::Origin(LevelResource(currentLevel)));
}

bool LevelManager::ProcessGameDataFromString(std::string_view mapText, std::string_view resource) {
    levelLoaded = false;
    LevelParse parsed = ParseLevelText(mapText, *this, IngredientCatalogue(), resource);
    if (!parsed.ok()) {
        lastLevelError = parsed.errors.front();
        Log::Error("{}", lastLevelError->ToString());
        return false;
    }
    static_cast<LevelData&>(*this) = std::move(parsed.data);
    if (parsed.sizeRead) squaresArray.assign(static_cast<size_t>(maxCols) * static_cast<size_t>(maxRows), {});
    lastLevelError.reset();
    levelLoaded = true;
    return true;
}

bool LevelManager::LoadDataFromLocal(int n) {
    levelLoaded = false;
    const std::string resource = LevelResource(n);
    // Errors name the file a level text was taken from (a level given by its path is read
    // under a level number of its own), so the player sees which file to mend.
    const std::string origin = Resources::Origin(resource);
    std::string why;
    std::optional<std::string> text = Resources::LoadText(resource, &why);
    if (!text) text = Resources::LoadText(resource, &why);  // one more attempt
    if (!text) {
        // A resource that is there but is no level text (a directory, a device, a file of
        // megabytes) is named with what is wrong with it rather than played as an empty text.
        const bool missing = why == "no such file" || why == "no such text";
        lastLevelError = LevelError{origin, 0,
                                    missing
                                        ? (origin == resource ? "level not found" : "the file cannot be read")
                                        : "cannot read the level text: " + why};
        Log::Error("{}", lastLevelError->ToString());
        return false;
    }
    return ProcessGameDataFromString(*text, origin);
}

bool LevelManager::LoadLevel() {
    if (testPlay_) {
        currentLevel = kTestPlayLevel;
        if (!ProcessGameDataFromString(testPlay_->levelText, testPlay_->origin)) return false;
    } else {
        const int open = Settings::GetInt(kOpenLevelKey, 0);
        currentLevel = open == 0 ? 1 : open;
        if (!LoadDataFromLocal(currentLevel)) return false;
    }
    cascade_.NewLevel();
    NumIngredients = static_cast<int>(ingrTarget.size());
    return true;
}

}  // namespace mirlobo
