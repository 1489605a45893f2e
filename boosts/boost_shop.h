#pragma once
// The boost shop: three packs of one boost kind for gems. It pauses a level being played
// while it shows and resumes it when hidden. The shop registers itself (BoostShop::current())
// when it wakes, so the scene builds it active and hides it afterwards.
#include <array>
#include <string>
#include <vector>

#include "board/types.h"
#include "platform/core/context.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"

namespace mirlobo {

// The packs of one boost kind; the shop's list is indexed by the BoostType value.
struct BoostProduct {
    std::string keyDescription;      // language key of the description
    std::string icon;                // picture name
    std::array<int, 3> count{};      // pack sizes
    std::array<int, 3> GemPrices{};  // gem price of each pack (same index as count)
};

// One row of the shop: a pack with its picture, size and price.
class BoostShopItem : public Component {
  public:
    Image* imageBoost = nullptr;
    Text* textCount = nullptr;
    Text* textPrice = nullptr;
    int count = 0;
    int price = 0;

    // Row picture = sprite, price label = price, count label = "x" followed by count.
    void Setup(const std::string& sprite, int packCount, int packPrice);
};

class BoostShop : public Component {
  public:
    // The shop of this game, or null.
    static BoostShop*& current() { return InstanceRef<BoostShop>(); }

    Text* textHeader = nullptr;
    Text* textBoostDescription = nullptr;
    Text* textYouHave = nullptr;
    Text* textGems = nullptr;
    // Shown instead of the description in a copy of the game that cannot save, which sells
    // nothing (may be null).
    Text* textSavingOff = nullptr;
    std::vector<std::string> icons;
    std::vector<std::string> descriptions;
    std::vector<BoostProduct> boostProducts;     // indexed by BoostType
    std::vector<BoostShopItem*> boostShopItems;  // the rows, the children's in child order
    BoostType boostType = BoostType::None;
    BoostProduct boostProduct;  // the product shown

    // Shows the shop on a kind and fills its rows.
    void SetBoost(BoostType type);
    // A row was pressed: buys its pack (child is the row's object).
    void BuyBoost(GameObject* child);
    // Buys a pack: with too few gems the player is told so and nothing is bought; otherwise
    // the gems are spent, the stock becomes count and the shop closes. A copy of the game that
    // cannot save buys nothing (the shop's line says why).
    void BuyBoost(int price, int packCount);

    void Awake() override;
    void OnEnable() override;
    // Keeps the balance label on the gem balance while the shop shows.
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void ShowBalance();
    int shownGems_ = -1;  // the balance the label shows
};

}  // namespace mirlobo
