#pragma once
// Gem packs sold through the platform's store: registers the packs, starts a purchase for the
// gem shop and credits the pending gems when the store reports a completed purchase.
//
// The store's controller and extensions, and the packs as registered, are kept for the whole
// run of the game: a later start of the game scene finds the store initialised already.
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/services/purchasing.h"

namespace mirlobo {

// One gem pack of the shop.
struct GemProduct {
    int count = 0;
    float price = 0;      // shown in the shop's row as a currency amount
    std::string inAppId;  // the store's product id; also the text key of the pack's description
};

// The packs on sale, in the order the gem shop shows them.
const std::vector<GemProduct>& GemProducts();

// Settings key: the gem amount of the purchase started last and not yet credited or failed,
// so that a purchase delivered at the next start credits the pack that was bought.
inline constexpr char kPurchaseGemsPendingKey[] = "PurchaseGemsPending";

class InAppsIntegration : public Component {
  public:
    static InAppsIntegration*& THIS();

    // The packs registered with the store (every one, not only those the shop shows); read
    // once, when the store is first initialised.
    std::vector<GemProduct> gemsProducts = GemProducts();
    // Restores go through the Apple store's extension only on Apple's platforms.
#ifdef __APPLE__
    bool applePlatform = true;
#else
    bool applePlatform = false;
#endif

    void Start() override;
    void InitializePurchasing();
    bool IsInitialized() const;
    // The store's metadata of the product, or none.
    std::optional<ProductMetadata> GetProdMetadata(const std::string& id) const;
    void BuyProductID(const std::string& productId);
    void RestorePurchases();

    // The packs as the store knows them this run (duplicate ids left out).
    static const std::vector<GemProduct>& RegisteredPacks();
};

}  // namespace mirlobo
