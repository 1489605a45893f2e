/*
 * Subscribes at Awake to the board animation's end event and answers it by moving the level
 * manager to PrepareBoosts.
 */
#include "match/game_field_anim.h"

#include "match/level_manager.h"
#include "platform/anim/clip.h"

namespace mirlobo {

void GameFieldAnim::Awake() {
    EventsOf(gameObject())
        .On(
            kEndEvent, [this] { EndAnimGamField(); }, this);
}

void GameFieldAnim::EndAnimGamField() {
    if (LevelManager* lm = LevelManager::i()) lm->SetGameStatus(GameState::PrepareBoosts);
}

}  // namespace mirlobo
