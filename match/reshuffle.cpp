// LevelManager: the reshuffle of a stuck board. The "no more moves" message shows, every
// piece but the ingredients goes, new pieces appear on their cells and the bombs come back.
#include "match/game_sounds.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "match/square.h"

namespace mirlobo {

namespace {
constexpr float kMessageTime = 1.f;  // the message shows this long before the pieces change
}  // namespace

void LevelManager::NoMatches() {
    noMatches = true;
    StartCoroutine(NoMatchesCor());
}

Routine LevelManager::NoMatchesCor() {
    if (GameStatus != GameState::Playing) co_return;  // only a board in play is reshuffled
    if (GameSounds::current()) GameSounds::current()->PlayClip("noMatch");
    if (textNoMoreMatches) textNoMoreMatches->SetActive(true);
    SetGameStatus(GameState::RegenLevel);
    co_await WaitForSeconds(kMessageTime);
    ReGenLevel();
}

void LevelManager::ReGenLevel() {
    SetDragBlocked(true);
    if (GameStatus != GameState::Playing) DestroyItems(GameStatus == GameState::RegenLevel);
    GenerateNewItems(false);
    StartCoroutine(InitBombs());
    dragBlocked = false;
    SetGameStatus(GameState::Playing);
    OnLevelLoaded().Invoke();
}

void LevelManager::DestroyItems(bool withoutEffects) {
    for (Item* piece : GetItems()) {
        if (piece->CurrentType == ItemsTypes::INGREDIENT) continue;  // ingredients stay put
        if (withoutEffects)
            piece->StartCoroutine(piece->SmoothDestroyCor());
        else
            piece->DestroyItem(false, false);
    }
}

}  // namespace mirlobo
