#include "shell/store/in_apps_integration.h"

#include <exception>
#include <set>

#include "platform/core/context.h"
#include "platform/core/log.h"
#include "platform/io/settings_store.h"
#include "progress/init_script.h"

namespace mirlobo {

namespace {

// The store's side for the whole run: it outlives every InAppsIntegration component.
struct StoreGlue : IStoreListener {
    IStoreController* controller = nullptr;
    IExtensionProvider* extensions = nullptr;
    bool initialising = false;
    std::vector<GemProduct> packs;

    void OnInitialized(IStoreController* c, IExtensionProvider* e) override {
        Log::Info("OnInitialized: PASS");
        controller = c;
        extensions = e;
    }
    void OnInitializeFailed(InitializationFailureReason reason) override {
        Log::Info("OnInitializeFailed InitializationFailureReason:{}", ToString(reason));
    }
    PurchaseProcessingResult ProcessPurchase(const Product& purchased) override {
        InitScript* player = InitScript::Instance();
        if (player && !Settings::CanSave()) {
            // The gems would be gone when this copy closes; the store sends the purchase again
            // to a copy that can keep it.
            Log::Warning("ProcessPurchase: this copy of the game cannot save; '{}' is kept for later",
                         purchased.definition.id);
            return PurchaseProcessingResult::Pending;
        }
        if (!player) {
            // Kept by the store and sent again when a game scene is there to credit it.
            Log::Warning("ProcessPurchase: no player state for '{}'; kept for later",
                         purchased.definition.id);
            return PurchaseProcessingResult::Pending;
        }
        // The registered packs have unique ids, so one purchase credits one pack.
        for (const GemProduct& pack : packs) {
            if (pack.inAppId != purchased.definition.id) continue;
            Log::Info("ProcessPurchase: PASS. Product: '{}'", pack.inAppId);
            // The pending amount goes and the balance grows in one step.
            SettingsTransaction credit;
            Settings::DeleteKey(kPurchaseGemsPendingKey);
            player->PurchaseSucceded();
        }
        // Always consumed, also when no pack matched: an unknown product credits nothing.
        return PurchaseProcessingResult::Complete;
    }
    void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override {
        Log::Info("OnPurchaseFailed: FAIL. Product: '{}', PurchaseFailureReason: {}",
                  product.definition.storeSpecificId, ToString(reason));
        // The pending amount itself stays until the next purchase overwrites it; only the
        // copy kept for a restart goes, as nothing will be delivered for it.
        Settings::DeleteKey(kPurchaseGemsPendingKey);
        Settings::Save();
    }
};

StoreGlue& Glue() {
    return Context::Current().Get<StoreGlue>();
}

// The packs with the ids already seen left out, one log line for each left out. Two packs
// under one id would each credit the same purchase (the second one the video reward, as
// nothing is pending by then); only the first is sold.
std::vector<GemProduct> UniquePacks(const std::vector<GemProduct>& packs) {
    std::vector<GemProduct> out;
    std::set<std::string> seen;
    for (size_t i = 0; i < packs.size(); ++i) {
        if (!seen.insert(packs[i].inAppId).second) {
            Log::Error("gem packs: pack {} has the id '{}' of an earlier pack; it is not sold", i + 1,
                       packs[i].inAppId);
            continue;
        }
        out.push_back(packs[i]);
    }
    return out;
}

}  // namespace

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

const std::vector<GemProduct>& InAppsIntegration::RegisteredPacks() {
    return Glue().packs;
}

void InAppsIntegration::Start() {
    THIS() = this;
    if (!Glue().controller) InitializePurchasing();
}

void InAppsIntegration::InitializePurchasing() {
    StoreGlue& glue = Glue();
    if (IsInitialized() || glue.initialising) return;
    glue.initialising = true;
    glue.packs = UniquePacks(gemsProducts);
    // A purchase started in an earlier run and delivered now credits the pack bought then,
    // not the video reward that crediting "nothing pending" would give.
    if (InitScript::waitedPurchaseGems() == 0)
        InitScript::waitedPurchaseGems() = Settings::GetIntInRange(kPurchaseGemsPendingKey, 0,
                                                                   InitScript::kMaxGems);
    ConfigurationBuilder builder = ConfigurationBuilder::Instance(StandardPurchasingModule::Instance());
    for (const GemProduct& pack : glue.packs)
        builder.AddProduct(pack.inAppId, ProductType::Consumable,
                           IDs().Add(pack.inAppId, kGooglePlay).Add(pack.inAppId, kAppleAppStore));
    Purchasing::Initialize(&glue, builder);
    glue.initialising = false;
}

bool InAppsIntegration::IsInitialized() const {
    return Glue().controller && Glue().extensions;
}

std::optional<ProductMetadata> InAppsIntegration::GetProdMetadata(const std::string& id) const {
    if (!IsInitialized()) return std::nullopt;
    const Product* p = Glue().controller->products().WithID(id);
    if (!p) return std::nullopt;
    return p->metadata;
}

void InAppsIntegration::BuyProductID(const std::string& productId) {
    try {
        if (!IsInitialized()) {
            Log::Info("BuyProductID FAIL. Not initialized.");
            return;
        }
        const Product* product = Glue().controller->products().WithID(productId);
        if (!product || !product->availableToPurchase) {
            Log::Info(
                "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for "
                "purchase");
            return;
        }
        if (!Settings::CanSave()) {
            Log::Warning("BuyProductID: FAIL. Not purchasing '{}': this copy of the game cannot save ({})",
                         productId, Settings::Store().backend().Problem());
            return;
        }
        Log::Info("Purchasing product asychronously: '{}'", product->definition.id);
        Settings::SetInt(kPurchaseGemsPendingKey, InitScript::waitedPurchaseGems());
        Settings::Save();
        Glue().controller->InitiatePurchase(*product);
    } catch (const std::exception& e) {
        Log::Info("BuyProductID: FAIL. Exception during purchase. {}", e.what());
    }
}

void InAppsIntegration::RestorePurchases() {
    if (!IsInitialized()) {
        Log::Info("RestorePurchases FAIL. Not initialized.");
        return;
    }
    if (!applePlatform) {
        Log::Info("RestorePurchases FAIL. Not supported on this platform. Current = LinuxPlayer");
        return;
    }
    Log::Info("RestorePurchases started ...");
    IAppleExtensions* apple = Glue().extensions->GetAppleExtensions();
    if (!apple) return;
    apple->RestoreTransactions([](bool result) {
        Log::Info(
            "RestorePurchases continuing: {}. If no further messages, no purchases available to restore.",
            result ? "True" : "False");
    });
}

}  // namespace mirlobo
