// Timed bombs: placing them on the board, their counter and wick, the tick at the end of
// every cascade, and the failure of a bomb that ran out.
#include <string>

#include "match/bomb_failure_show.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "match/square.h"
#include "match/tips_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/io/resources.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_text.h"

namespace mirlobo {

namespace {

constexpr float kPlaceDelay = 1.f;  // bombs appear this long after the board has settled
const Vec3 kCounterPosition{1.5f, -0.8f, 0};
const Vec3 kWickPosition{0.69f, 0.85f, 0};
constexpr float kWickScale = 0.2f;
constexpr int kFailedBombOrder = 4;
constexpr float kFailSpeed = 20.f;

}  // namespace

Routine LevelManager::InitBombs() {
    // Bombs are placed once no hint is up.
    while (TipsManager::THIS() && TipsManager::THIS()->gotTip) co_await NextFrame();
    co_await WaitForSeconds(kPlaceDelay);
    int onBoard = 0;
    for (Item* piece : GetItems())
        if (piece->CurrentType == ItemsTypes::BOMB) ++onBoard;
    // Bombs still flying to the goal display are collected already.
    const int wanted = bombsCollect - (goals_.BombsCounted() + onBoard);
    const std::vector<Item*> chosen = GetRandomItems(wanted);
    for (size_t k = 0; k < chosen.size(); ++k) {
        Item* piece = chosen[k];
        piece->NextType = ItemsTypes::BOMB;
        // Bombs placed again after a reshuffle take over the counters of the old ones.
        if (k < bombTimers.size()) piece->bombTimer = bombTimers[k];
        piece->ChangeType();
    }
}

void Item::SetupBomb() {
    if (anim) anim->SetBool("package_idle", true);
    const bool dressed = static_cast<bool>(timerText);  // a piece dressed twice keeps its counter
    if (!dressed)
        if (GameObject* counter = Resources::Instantiate(counterPrefab, gameObject())) {
            counter->transform().localPosition = kCounterPosition;
            counter->transform().localScale = {1, 1, 1};
            const auto& kids = counter->children();
            timerText = kids.empty() ? nullptr : kids.front()->GetComponent<WorldText>();
            if (!timerText) Log::Error("template '{}' has no text in its first child", counterPrefab);
        }
    if (bombTimer < 1 && LevelManager::i()) bombTimer = LevelManager::i()->bombTimer;
    if (timerText) timerText->text = std::to_string(bombTimer);
    if (!dressed)
        if (GameObject* wick = Resources::Instantiate(wickPrefab, gameObject())) {
            wick->transform().localPosition = kWickPosition;
            wick->transform().localScale = {kWickScale, kWickScale, kWickScale};
        }
}

void Item::BombTick() {
    // Every piece counts down; only bombs act on their counter.
    bombTimer -= 1;
    LevelManager* lm = LevelManager::i();
    if (bombTimer >= 1 || CurrentType != ItemsTypes::BOMB || !lm || lm->gameStatus() != GameState::Playing)
        return;
    // The first bomb to run out ends the level; later ones see the new state and wait.
    lm->SetGameStatus(GameState::PreFailedBomb);
    AwakeItem();
    if (sprRenderer) sprRenderer->sortingOrder = kFailedBombOrder;
    if (timerText) timerText->gameObject()->SetActive(false);
    square = nullptr;  // the cell still holds the bomb until the show removes it
    // The show moves and scales the bomb from here on; its own breathing would undo that.
    StopAllCoroutines();
    BombFailureShow* helper = BombFailureShow::current();
    if (!helper) {
        Log::Warning("no bomb-failure show in this scene; the level ends at once");
        BombFailedAnimCallBack();
        return;
    }
    const Ref<Item> self = this;
    helper->BombFailed(gameObject(), transform().position(), Vec3{0, 0, 0}, kFailSpeed, [self] {
        if (self)
            self->BombFailedAnimCallBack();
        else if (LevelManager::i())
            LevelManager::i()->SetGameStatus(GameState::GameOver);
    });
}

void Item::BombFailedAnimCallBack() {
    if (LevelManager::i()) LevelManager::i()->SetGameStatus(GameState::GameOver);
}

}  // namespace mirlobo
