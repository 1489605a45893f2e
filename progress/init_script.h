#pragma once
// The player-state component of the game scene, reachable through InitScript::Instance().
#include <string>
#include <vector>

#include "board/level_data.h"
#include "board/types.h"
#include "match/player_progress.h"
#include "platform/core/context.h"
#include "platform/core/object.h"

namespace mirlobo {

class InitScript;

// The player state kept for the whole run: the static reference and the balances. One per
// context.
struct InitScriptStatics {
    InitScript* Instance = nullptr;
    int lifes = 0;
    std::string DateOfExit;
};

class InitScript : public Component, public PlayerProgress {
  public:
    static InitScriptStatics& Statics() { return Context::Current().Get<InitScriptStatics>(); }
    static InitScript*& Instance() { return Statics().Instance; }

    // The ingredient kinds; level texts refer to them by index. Levels never change it.
    std::vector<CollectedIngredients> collectedIngredients;

    // Lives: the count is shared by the whole run.
    static int& lifes() { return Statics().lifes; }
    // Local date and time of the last departure from the map, as text.
    static std::string& DateOfExit() { return Statics().DateOfExit; }
    // Takes count lives (nothing while none is left), stores the count and flushes.
    void SpendLife(int count) override;
    // Lets the advert rules act on a new game state.
    void CheckAdsEvents(GameState state) override;
    // The current local date and time as departure-time text.
    static std::string NowText();
    // Stores the departure time in DateOfExit.
    void MarkDeparture() override { DateOfExit() = NowText(); }
    const std::vector<CollectedIngredients>& IngredientKinds() const override { return collectedIngredients; }

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace mirlobo
