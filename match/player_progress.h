#pragma once
// What the board asks of the player state: the player-state component of the game scene
// (InitScript) registers itself here while it lives; without one nothing is spent or
// stored and there are no ingredient kinds.
#include <vector>
#include "platform/core/context.h"

#include "board/level_data.h"
#include "board/types.h"

namespace mirlobo {

class PlayerProgress {
  public:
    // The one that is registered in this game, or null.
    static PlayerProgress*& current() { return InstanceRef<PlayerProgress>(); }

    // Takes count lives (nothing while none is left), stores the count and flushes.
    virtual void SpendLife(int count) = 0;
    // Adds count lives, at most up to the cap; stores the count and flushes.
    virtual void AddLife(int count) = 0;
    // True when a won level keeps the life it cost; otherwise the win gives it back.
    virtual bool LosesLifeEveryGame() const = 0;
    // Lets the advert rules act on a new game state.
    virtual void CheckAdsEvents(GameState state) = 0;
    // Notes the local date and time as the departure from the map.
    virtual void MarkDeparture() = 0;
    // The ingredient kinds that level texts refer to by index.
    virtual const std::vector<CollectedIngredients>& IngredientKinds() const = 0;
    // The stored stock of a boost kind.
    virtual int BoostStock(BoostType type) const = 0;
    // Takes one from the stock of a boost kind.
    virtual void SpendBoost(BoostType type) = 0;
    // Replaces the stock of a boost kind with count (the price is spent by the caller).
    virtual void BuyBoost(BoostType type, int price, int count) = 0;
    // The gem balance, and taking gems from it (with the cash sound, no check).
    virtual int GemBalance() const = 0;
    virtual void SpendGems(int count) = 0;

  protected:
    ~PlayerProgress() = default;
};

}  // namespace mirlobo
