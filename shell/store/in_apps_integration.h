#pragma once
// Gem packs sold through the platform's store: registers the packs, starts a purchase for the
// gem shop and credits the pending gems when the store reports a completed purchase.
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace mirlobo {

// One gem pack of the shop.
struct GemProduct {
    int count = 0;
    float price = 0;      // shown in the shop's row as a currency amount
    std::string inAppId;  // the store's product id; also the text key of the pack's description
};

// The packs on sale, in the order the gem shop shows them.
const std::vector<GemProduct>& GemProducts();

class InAppsIntegration : public Component {
  public:
    static InAppsIntegration*& THIS();

    void Start() override;
    void InitializePurchasing();
    bool IsInitialized() const;
    void BuyProductID(const std::string& productId);
    void RestorePurchases();
};

}  // namespace mirlobo
