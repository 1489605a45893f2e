// LevelManager: the reshuffle of a stuck board. The "no more moves" message shows, every
// piece but the ingredients goes, new pieces appear on their cells and the bombs come back.
#include "match/game_sounds.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "match/square.h"
#include "platform/core/log.h"

namespace mirlobo {

namespace {
constexpr float kMessageTime = 1.f;  // the message shows this long before the pieces change
// Reshuffles in a row that may leave the board without a chain before the level is given
// up. A board the loader accepts has room for a chain, but its pieces may still never make
// one (an ingredient parted from the only other cells, colours the refill keeps apart);
// reshuffling it would go on for ever. On a board with room for a chain five fruitless
// reshuffles in a row are next to impossible; after them the level is lost.
constexpr int kMaxReshufflesWithoutChain = 5;
}  // namespace

void LevelManager::NoMatches() {
    cascade_.DeclareStuck();
    StartCoroutine(NoMatchesCor());
}

Routine LevelManager::NoMatchesCor() {
    if (GameStatus != GameState::Playing) co_return;  // only a board in play is reshuffled
    if (cascade_.reshufflesWithoutChain() >= kMaxReshufflesWithoutChain) {
        Log::Warning("no chain after {} reshuffles in a row: the level is lost",
                     cascade_.reshufflesWithoutChain());
        cascade_.ChainFound();  // a continue gets as many reshuffles again
        SetGameStatus(GameState::GameOver);
        co_return;
    }
    cascade_.Reshuffled();
    if (GameSounds::current()) GameSounds::current()->PlayClip("noMatch");
    if (scene_.textNoMoreMatches) scene_.textNoMoreMatches->SetActive(true);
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
