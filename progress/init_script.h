#pragma once
// The player-state component of the game scene, reachable through InitScript::Instance.
#include <string>
#include <vector>

#include "board/level_data.h"
#include "board/types.h"
#include "match/player_progress.h"
#include "platform/core/object.h"

namespace mirlobo {

class InitScript : public Component, public PlayerProgress {
  public:
    static InitScript* Instance;

    // The ingredient kinds; level texts refer to them by index. Levels never change it.
    std::vector<CollectedIngredients> collectedIngredients;

    // Lives: the count is shared by the whole run.
    static inline int lifes = 0;
    // Local date and time of the last departure from the map, as text.
    static inline std::string DateOfExit;
    // Takes count lives (nothing while none is left), stores the count and flushes.
    void SpendLife(int count) override;
    // Lets the advert rules act on a new game state.
    void CheckAdsEvents(GameState state) override;
    // The current local date and time as departure-time text.
    static std::string NowText();
    // Stores the departure time in DateOfExit.
    void MarkDeparture() override { DateOfExit = NowText(); }
    const std::vector<CollectedIngredients>& IngredientKinds() const override { return collectedIngredients; }

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace mirlobo
