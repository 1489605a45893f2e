// LevelManager: when a level's goal is met, the win and loss rule, and the end-of-level
// bonus that turns the moves left into points before the win is recorded.
#include <algorithm>
#include <string>
#include <vector>

#include "board/board_rules.h"
#include "match/flower.h"
#include "match/game_sounds.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "match/level_menus.h"
#include "match/player_progress.h"
#include "match/settings_keys.h"
#include "platform/io/settings_store.h"
#include "platform/render/sprite_renderer.h"

namespace mirlobo {

int LevelManager::GetRestIngredients() const {
    int rest = 0;
    for (const auto& e : ingrTarget) rest += e.count;
    return rest;
}

int LevelManager::GetScoresOfTargetStars() const {
    return ScoresOfTargetStars(Goals());
}

bool LevelManager::IsGoalMet() const {
    return mirlobo::IsGoalMet(Goals());
}

void LevelManager::CheckWinLose() {
    const bool won = IsLevelWon(Goals());
    if (Limit > 0) {
        if (won) SetGameStatus(GameState::PreWinAnimations);
        return;
    }
    Limit = 0;
    SetGameStatus(won ? GameState::PreWinAnimations : GameState::GameOver);
}

}  // namespace mirlobo

namespace mirlobo {

namespace {
constexpr int kMaxBonusFlowers = 8;
constexpr int kTimeBonusFlowers = 3;
constexpr int kBonusFlowerOrder = 50;  // the bonus flowers fly over the interface's level
}  // namespace

Routine LevelManager::PreWinAnimationsCor() {
    LevelMenus* menus = LevelMenus::current();
    // A test play took no life, so it gives none back.
    if (PlayerProgress* progress = PlayerProgress::current();
        progress && !testPlaying() && !progress->LosesLifeEveryGame())
        progress->AddLife(1);
    if (GameSounds::current()) GameSounds::current()->PlayClip("complete", 1);
    if (menus) menus->ShowPreCompleteBanner();
    co_await WaitForSeconds(3);
    if (menus) menus->HidePreCompleteBanner();
    GameObject* limitCounter = GameObject::Find("Limit");
    const Vec3 startPoint = limitCounter ? InterfaceWorldPoint(limitCounter) : transform().position();
    co_await WaitForSeconds(1);

    // The moves left (at most eight), or three on a time level, become bonus flowers.
    const int flowers = limitType == LIMIT::MOVES ? std::clamp(Limit, 0, kMaxBonusFlowers)
                                                  : kTimeBonusFlowers;
    for (int k = 0; k < flowers; ++k) {
        if (limitType == LIMIT::MOVES) Limit -= 1;
        if (GameObject* f = GetFlowerFromPool())
            if (auto* flying = f->GetComponent<Flower>()) {
                if (auto* sr = f->GetComponent<SpriteRenderer>()) sr->sortingOrder = kBonusFlowerOrder;
                flying->StartFly(startPoint, true);
            }
        co_await WaitForSeconds(0.5f);
    }
    Limit = 0;
    while (CheckFlowerStillFly()) co_await WaitForSeconds(0.3f);

    // Every special piece left is fired, one at a time, each with its own cascade.
    // A piece that survives its turn (a striped piece in a cage that holds) is not fired
    // again, or the bonus would never end.
    std::vector<Ref<Item>> fired;
    for (;;) {
        Item* next = nullptr;
        for (Item* it : GetAllExtraItems())
            if (std::none_of(fired.begin(), fired.end(),
                             [it](const Ref<Item>& f) { return f.get() == it; })) {
                next = it;
                break;
            }
        if (!next) {
            co_await WaitForSeconds(1);
            break;
        }
        fired.push_back(next);
        next->DestroyItem(false, true);
        dragBlocked = true;
        co_await WaitForSeconds(0.1f);
        FindMatches();
        co_await WaitForSeconds(1);
        while (dragBlocked) co_await WaitForFixedUpdate();
    }
    while (dragBlocked) co_await WaitForSeconds(0.2f);

    // The result is kept only where it improves the stored one, and it is flushed at once:
    // left for a later flush, it was lost when the player quit on the complete menu. A test
    // play's result is kept nowhere.
    if (testPlaying()) {
        SetGameStatus(GameState::Win);
        co_return;
    }
    const std::string key = LevelStarsKey(currentLevel);
    if (Settings::GetInt(key) < goals_.stars()) Settings::SetInt(key, goals_.stars());
    const std::string scoreKey = LevelScoreKey(currentLevel);
    if (Settings::GetInt(scoreKey) < Score()) Settings::SetInt(scoreKey, Score());
    Settings::Save();
    if (LevelsMap_) {
        LevelsMap_->SetActive(false);
        LevelsMap_->SetActive(true);
    }
    SetGameStatus(GameState::Win);
}

}  // namespace mirlobo
