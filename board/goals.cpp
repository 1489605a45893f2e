// LevelManager: when a level's goal is met, and the win and loss rule.
#include "board/level_manager.h"

#include <cstdio>
#include <string>

#include "platform/io/settings_store.h"

namespace mirlobo {

int LevelManager::GetRestIngredients() const {
    int rest = 0;
    for (const auto& e : ingrTarget) rest += e.count;
    return rest;
}

int LevelManager::GetScoresOfTargetStars() const {
    switch (starsTargetCount) {
        case CollectStars::STARS_2: return star2;
        case CollectStars::STARS_3: return star3;
        default: return star1;  // 1, and any value outside 1..3, asks for the first star
    }
}

bool LevelManager::IsGoalMet() const {
    switch (target) {
        case Target::SCORE: return Score >= GetScoresOfTargetStars();
        case Target::COLLECT:
        case Target::ITEMS: return GetRestIngredients() <= 0;
        case Target::BLOCKS: return TargetBlocks() <= 0;
        case Target::CAGES: return TargetCages <= 0;
        case Target::BOMBS: return TargetBombs >= bombsCollect;
    }
    return false;
}

void LevelManager::CheckWinLose() {
    const bool won = IsGoalMet() && (target == Target::SCORE || Score >= star1);
    if (Limit > 0) {
        if (won) SetGameStatus(GameState::PreWinAnimations);
        return;
    }
    Limit = 0;
    SetGameStatus(won ? GameState::PreWinAnimations : GameState::GameOver);
}

}  // namespace mirlobo

namespace mirlobo {

Routine LevelManager::PreWinAnimationsCor() {
    // The bonus of the moves left is played by the flowers; then the result is recorded.
    co_await WaitForSeconds(1);
    Limit = 0;
    while (dragBlocked) co_await WaitForSeconds(0.2f);
    char key[32];
    std::snprintf(key, sizeof key, "Level.%03d.StarsCount", currentLevel);
    if (Settings::GetInt(key) < stars) Settings::SetInt(key, stars);
    const std::string scoreKey = "Score" + std::to_string(currentLevel);
    if (Settings::GetInt(scoreKey) < Score) Settings::SetInt(scoreKey, Score);
    if (LevelsMap) {
        LevelsMap->SetActive(false);
        LevelsMap->SetActive(true);
    }
    SetGameStatus(GameState::Win);
}

}  // namespace mirlobo
