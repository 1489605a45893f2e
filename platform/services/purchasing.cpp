/*
 * Takes a product list and a listener, asks a dialog to confirm each purchase, and hands confirmed
 * purchases to the listener. Each context has one store, reached through Purchasing::Store and
 * created on first use. Initialize has to come before InitiatePurchase, which returns silently
 * while there is no listener. From the confirmation until the listener accepts it, a purchase
 * lives as a line of text in the settings: InitiatePurchase appends it, Deliver takes it out or
 * puts it back, and Initialize and RestoreTransactions replay what is left.
 */
#include "platform/services/purchasing.h"

#include <climits>
#include <sstream>

#include "platform/core/context.h"
#include "platform/core/log.h"
#include "platform/io/settings_store.h"

namespace mirlobo {

namespace {

struct PurchasingState {
    // Null until UseStore sets one or the first Store() call fills it.
    std::unique_ptr<StoreService> store;
};

// Holds the last number handed out. It is kept in the settings so that ids stay distinct across
// runs, as Deliver finds the line to remove by its transaction id alone.
constexpr char kTransactionCounterKey[] = "TestStoreTransactions";

// The pending purchases as stored: one "transaction product" pair a line.
struct PendingLine {
    std::string transaction, product;
};

// Returns a copy of the list, so a caller can loop over it while Deliver rewrites the setting
// underneath.
std::vector<PendingLine> ReadPending() {
    std::vector<PendingLine> out;
    std::istringstream in(Settings::GetString(TestStore::kPendingKey));
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        // The first space is the separator, so a product id may hold spaces but a transaction id
        // may not. "test-3 coins" splits into "test-3" and "coins"; " coins" and "test-3 " each
        // lack a half and are dropped.
        const size_t space = line.find(' ');
        if (space == std::string::npos || space == 0 || space + 1 == line.size()) {
            Log::Error("settings key {}, line {}: '{}' is not a transaction and a product id; dropped",
                       TestStore::kPendingKey, number, line);
            continue;
        }
        out.push_back({line.substr(0, space), line.substr(space + 1)});
    }
    return out;
}

// Stages the list (the caller decides when the store is flushed).
void WritePending(const std::vector<PendingLine>& lines) {
    if (lines.empty()) {
        Settings::DeleteKey(TestStore::kPendingKey);
        return;
    }
    std::string text;
    for (const auto& l : lines) text += l.transaction + " " + l.product + "\n";
    Settings::SetString(TestStore::kPendingKey, text);
}

}  // namespace

// With duplicate ids the first added wins. The pointer leads into the vector, so it is good only
// until the list changes, as it does on the next Initialize.
const Product* ProductCollection::WithID(const std::string& id) const {
    for (const Product& p : all)
        if (p.definition.id == id) return &p;
    return nullptr;
}

StandardPurchasingModule StandardPurchasingModule::Instance() {
    return {};
}

ConfigurationBuilder ConfigurationBuilder::Instance(const StandardPurchasingModule& module) {
    ConfigurationBuilder b;
    b.module_ = module;
    return b;
}

ConfigurationBuilder& ConfigurationBuilder::AddProduct(const std::string& id, ProductType type,
                                                       const IDs& storeIDs) {
    products_.push_back({id, type, storeIDs});
    return *this;
}

std::string ToString(InitializationFailureReason r) {
    switch (r) {
        case InitializationFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable:
            return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown:
            return "AppNotKnown";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new reason is added without a name.
    return "Unknown";
}

std::string ToString(PurchaseFailureReason r) {
    switch (r) {
        case PurchaseFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending:
            return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid:
            return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled:
            return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined:
            return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction:
            return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown:
            return "Unknown";
    }
    return "Unknown";
}

void Purchasing::Initialize(IStoreListener* listener, const ConfigurationBuilder& builder) {
    Store().Initialize(listener, builder);
}

void Purchasing::UseStore(std::unique_ptr<StoreService> store) {
    // Destroys the store set before, which ends every reference Store() gave out. Passing null
    // makes the next Store() call create a test store.
    Context::Current().Get<PurchasingState>().store = std::move(store);
}

StoreService& Purchasing::Store() {
    auto& state = Context::Current().Get<PurchasingState>();
    if (!state.store) state.store = std::make_unique<TestStore>();
    return *state.store;
}

// Asking is enough to create the test store when none has been set, because the question goes
// through Store().
TestStore* CurrentTestStore() {
    return dynamic_cast<TestStore*>(&Purchasing::Store());
}

void TestStore::Initialize(IStoreListener* listener, const ConfigurationBuilder& builder) {
    listener_ = listener;
    products_.all.clear();
    for (const ProductConfig& c : builder.products()) {
        Product p;
        p.definition.id = c.id;
        const auto at = c.storeIDs.byStore.find(builder.module().storeName);
        // A product without an id for the module's store is sold under its own id: "coins" listed
        // only for AppleAppStore stays "coins" when the module names GooglePlay.
        p.definition.storeSpecificId = at != c.storeIDs.byStore.end() ? at->second : c.id;
        p.definition.type = c.type;
        p.availableToPurchase = true;
        p.metadata.localizedTitle = c.id;
        p.metadata.localizedPriceString = "test";
        products_.all.push_back(std::move(p));
    }
    if (!listener_) return;
    if (products_.all.empty()) {
        listener_->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
        return;
    }
    // The listener gets its controller before any old purchase is replayed, so ProcessPurchase
    // never comes ahead of OnInitialized. This object plays both the controller and the extension
    // provider.
    listener_->OnInitialized(this, this);
    // Purchases confirmed in an earlier run and never answered Complete come again now.
    for (const PendingLine& l : ReadPending()) Deliver(l.transaction, l.product);
}

void TestStore::InitiatePurchase(const Product& product) {
    if (!listener_) return;
    // One question at a time: a second request is refused and leaves the open question untouched.
    if (asking_) {
        listener_->OnPurchaseFailed(product, PurchaseFailureReason::ExistingPurchasePending);
        return;
    }
    if (!confirmer_) {
        Log::Warning("test store: no dialog to confirm the purchase of '{}'", product.definition.id);
        listener_->OnPurchaseFailed(product, PurchaseFailureReason::PurchasingUnavailable);
        return;
    }
    // Set before the dialog is called, so that even an answer given inside that call passes the
    // check in the callback.
    asking_ = true;
    // The id is copied because the product reference may be gone when the answer comes. The
    // callback looks the product up again, as Initialize may have rebuilt the list meanwhile. It
    // also holds this, so the store must outlive the open question.
    const std::string id = product.definition.id;
    confirmer_(product, [this, id](Answer answer) {
        if (!asking_) return;  // answered already
        // Cleared before the listener hears the outcome, so it can start another purchase from
        // within its callback.
        asking_ = false;
        const Product* p = products_.WithID(id);
        Product fallback;
        fallback.definition.id = fallback.definition.storeSpecificId = id;
        const Product& asked = p ? *p : fallback;
        if (answer == Answer::Cancel) {
            if (listener_) listener_->OnPurchaseFailed(asked, PurchaseFailureReason::UserCancelled);
            return;
        }
        if (answer == Answer::Fail) {
            if (listener_) listener_->OnPurchaseFailed(asked, PurchaseFailureReason::PaymentDeclined);
            return;
        }
        // Confirmed: kept durably before the game hears of it.
        // Read into its range, so the next number never overflows.
        const int number = Settings::GetIntInRange(kTransactionCounterKey, 0, INT_MAX - 1) + 1;
        // The counter and the pending line are both set before the single Save below. A stored 4
        // gives the number 5 and the transaction "test-5".
        Settings::SetInt(kTransactionCounterKey, number);
        const std::string transaction = "test-" + std::to_string(number);
        std::vector<PendingLine> pending = ReadPending();
        pending.push_back({transaction, id});
        WritePending(pending);
        // A failed save costs only the replay after a restart; the purchase is still delivered
        // now.
        if (!Settings::Save())
            Log::Warning("test store: the purchase of '{}' could not be kept for a restart", id);
        Deliver(transaction, id);
    });
}

// A pending purchase whose product has left the configuration is still delivered, as a bare
// product carrying just its ids.
void TestStore::Deliver(const std::string& transactionId, const std::string& productId) {
    if (!listener_) return;
    const Product* known = products_.WithID(productId);
    Product product;
    if (known)
        product = *known;
    else
        product.definition.id = product.definition.storeSpecificId = productId;
    // Set on the copy, so the entry in the product collection keeps no transaction id.
    product.transactionID = transactionId;
    // The record is taken out and the game credits the purchase in one transaction: the
    // removal and the balance are committed in one step, however often the game's credit
    // flushes. A crash before that step leaves both as they were, so the purchase comes again;
    // one after it has both. The purchase is credited exactly once.
    SettingsTransaction delivery;
    std::vector<PendingLine> pending = ReadPending();
    std::vector<PendingLine> rest;
    for (auto& l : pending)
        if (l.transaction != transactionId) rest.push_back(l);
    WritePending(rest);
    const PurchaseProcessingResult result = listener_->ProcessPurchase(product);
    // Puts back the list as it was before the removal, order included. With test-1 and test-2
    // stored, delivering test-1 leaves test-2; a Pending answer restores both.
    if (result == PurchaseProcessingResult::Pending) WritePending(pending);
    Settings::Save();
}

void TestStore::RestoreTransactions(std::function<void(bool)> result) {
    // Consumables leave nothing to restore; what is still pending is sent again.
    if (result) result(true);
    for (const PendingLine& l : ReadPending()) Deliver(l.transaction, l.product);
}

std::vector<std::string> TestStore::PendingPurchases() {
    std::vector<std::string> out;
    // A product bought twice and still pending is listed twice, once per transaction.
    for (const PendingLine& l : ReadPending()) out.push_back(l.product);
    return out;
}

}  // namespace mirlobo
