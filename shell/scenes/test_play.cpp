#include "shell/scenes/test_play.h"

#include <utility>

#include "match/level_manager.h"
#include "platform/core/log.h"

namespace mirlobo {

namespace {
// What a message about a test play's text names in place of a file.
constexpr char kTestPlayOrigin[] = "(level in the editor)";
}  // namespace

void StartTestPlay(const std::string& levelText, std::function<void()> onReturn) {
    LevelManager* lm = LevelManager::i();
    if (!lm || !lm->started()) {
        // Started before the board controller, the level would be ended by its first entry
        // into the map state.
        Log::Warning("test play: no game scene is running to play the level in");
        if (onReturn) onReturn();
        return;
    }
    lm->StartTestPlay(levelText, kTestPlayOrigin, std::move(onReturn));
}

}  // namespace mirlobo
