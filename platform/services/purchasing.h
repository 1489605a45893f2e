#pragma once
// The in-app purchasing service the game's store glue talks to: a configuration of products
// with their ids in each store, initialisation with a listener, a controller that starts
// purchases and an extension provider (the Apple store's restore). A phone build puts a real
// store behind these operations; the desktop has the test store below.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirlobo {

enum class ProductType { Consumable, NonConsumable, Subscription };

inline constexpr char kGooglePlay[] = "GooglePlay";
inline constexpr char kAppleAppStore[] = "AppleAppStore";

// A product's id in each store, by the store's name.
struct IDs {
    std::map<std::string, std::string> byStore;
    IDs& Add(const std::string& id, const std::string& store) {
        byStore[store] = id;
        return *this;
    }
};

struct ProductDefinition {
    std::string id;               // the game's id
    std::string storeSpecificId;  // the id in the store that sells it
    ProductType type = ProductType::Consumable;
};

struct ProductMetadata {
    std::string localizedPriceString, localizedTitle, localizedDescription, isoCurrencyCode;
    double localizedPrice = 0;
};

struct Product {
    ProductDefinition definition;
    bool availableToPurchase = false;
    ProductMetadata metadata;
    std::string transactionID;
};

class ProductCollection {
  public:
    std::vector<Product> all;
    // The product of that id, or null.
    const Product* WithID(const std::string& id) const;
};

struct ProductConfig {
    std::string id;
    ProductType type;
    IDs storeIDs;
};

// The standard purchasing module: which store the products are sold in.
struct StandardPurchasingModule {
    std::string storeName = kGooglePlay;
    static StandardPurchasingModule Instance();
};

class ConfigurationBuilder {
  public:
    static ConfigurationBuilder Instance(const StandardPurchasingModule& module);
    ConfigurationBuilder& AddProduct(const std::string& id, ProductType type, const IDs& storeIDs);
    const std::vector<ProductConfig>& products() const { return products_; }
    const StandardPurchasingModule& module() const { return module_; }

  private:
    StandardPurchasingModule module_;
    std::vector<ProductConfig> products_;
};

class IStoreController {
  public:
    virtual ~IStoreController() = default;
    virtual const ProductCollection& products() const = 0;
    virtual void InitiatePurchase(const Product& product) = 0;
};

class IAppleExtensions {
  public:
    virtual ~IAppleExtensions() = default;
    // Asks the store to send the past purchases again; result tells whether it could.
    virtual void RestoreTransactions(std::function<void(bool)> result) = 0;
};

class IExtensionProvider {
  public:
    virtual ~IExtensionProvider() = default;
    virtual IAppleExtensions* GetAppleExtensions() = 0;
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown
};
// The listener's answer to a purchase: Complete consumes it; Pending has it sent again later.
enum class PurchaseProcessingResult { Complete, Pending };

std::string ToString(InitializationFailureReason r);
std::string ToString(PurchaseFailureReason r);

class IStoreListener {
  public:
    virtual ~IStoreListener() = default;
    virtual void OnInitialized(IStoreController* controller, IExtensionProvider* extensions) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const Product& purchased) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

// A store the purchasing service can use.
class StoreService {
  public:
    virtual ~StoreService() = default;
    // Reads the configuration and answers the listener (which outlives the store's use).
    virtual void Initialize(IStoreListener* listener, const ConfigurationBuilder& builder) = 0;
};

class Purchasing {
  public:
    // Initialises this context's store (the test store unless another was set).
    static void Initialize(IStoreListener* listener, const ConfigurationBuilder& builder);
    static void UseStore(std::unique_ptr<StoreService> store);
    static StoreService& Store();
};

// The desktop's test store. Nothing is paid: a purchase asks the player to confirm in the
// test-store dialog (Buy, Cancel or Fail) and completes only after Buy. A confirmed purchase
// is kept in the settings store (written and flushed at once) until the game has answered
// Complete, so one confirmed before the app died is sent again when the store is next
// initialised.
class TestStore : public StoreService, public IStoreController, public IExtensionProvider, IAppleExtensions {
  public:
    enum class Answer { Buy, Cancel, Fail };
    // Shows the question for the product and calls answer once, later, from the main loop.
    using Confirmer = std::function<void(const Product&, std::function<void(Answer)> answer)>;
    static constexpr char kPendingKey[] = "TestStorePending";

    void Initialize(IStoreListener* listener, const ConfigurationBuilder& builder) override;
    const ProductCollection& products() const override { return products_; }
    void InitiatePurchase(const Product& product) override;
    IAppleExtensions* GetAppleExtensions() override { return this; }
    void RestoreTransactions(std::function<void(bool)> result) override;

    // The dialog that asks; without one every purchase fails as unavailable.
    void SetConfirmer(Confirmer confirmer) { confirmer_ = std::move(confirmer); }
    bool asking() const { return asking_; }
    // Product ids of the confirmed purchases not yet answered Complete, oldest first.
    static std::vector<std::string> PendingPurchases();

  private:
    void Deliver(const std::string& transactionId, const std::string& productId);
    IStoreListener* listener_ = nullptr;
    ProductCollection products_;
    Confirmer confirmer_;
    bool asking_ = false;
};

// This context's store as the test store, or null when another store is used.
TestStore* CurrentTestStore();

}  // namespace mirlobo
