#include "shell/scenes/test_play.h"

#include <memory>

#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"

namespace mirlobo {

void StartTestPlay(const std::string& levelText, std::function<void()> onReturn) {
    LevelManager* lm = LevelManager::i();
    if (!lm) {
        if (onReturn) onReturn();
        return;
    }
    // The text is played as a level file given on the command line is.
    Resources::OverrideText(LevelManager::LevelResource(kTestPlayLevel), levelText, "the level editor");
    Settings::SetInt(kOpenLevelKey, kTestPlayLevel);
    // Back to the editor the first time the game returns to the map.
    auto id = std::make_shared<ListenerId>();
    *id = LevelManager::OnMapState().Add([id, onReturn] {
        LevelManager::OnMapState().Remove(*id);
        if (onReturn) onReturn();
    });
    lm->SetGameStatus(GameState::PrepareGame);
}

}  // namespace mirlobo
