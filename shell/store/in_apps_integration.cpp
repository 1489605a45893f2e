#include "shell/store/in_apps_integration.h"

#include "platform/core/context.h"
#include "platform/core/log.h"

namespace mirlobo {

const std::vector<GemProduct>& GemProducts() {
    static const std::vector<GemProduct> packs = {
        {40, 0.99f, "mirlobo.gems.40"},
        {120, 2.99f, "mirlobo.gems.120"},
        {250, 4.99f, "mirlobo.gems.250"},
        {600, 9.99f, "mirlobo.gems.600"},
    };
    return packs;
}

InAppsIntegration*& InAppsIntegration::THIS() {
    return InstanceRef<InAppsIntegration>();
}

void InAppsIntegration::Start() {
    THIS() = this;
    InitializePurchasing();
}

// Until the store service exists nothing initialises: every purchase is refused with its line.
void InAppsIntegration::InitializePurchasing() {}

bool InAppsIntegration::IsInitialized() const {
    return false;
}

void InAppsIntegration::BuyProductID(const std::string&) {
    Log::Info("BuyProductID FAIL. Not initialized.");
}

void InAppsIntegration::RestorePurchases() {
    Log::Info("RestorePurchases FAIL. Not initialized.");
}

}  // namespace mirlobo
