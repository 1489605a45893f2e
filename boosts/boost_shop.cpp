// The boost shop: three packs of the kind it was opened on, bought with gems.
#include "boosts/boost_shop.h"

#include <algorithm>

#include "boosts/boost_texts.h"
#include "match/level_manager.h"
#include "match/level_menus.h"
#include "match/player_progress.h"
#include "platform/core/log.h"
#include "platform/io/settings_store.h"
#include "platform/services/analytics.h"
#include "platform/ui/button.h"

namespace mirlobo {

// Stores the pack's numbers and fills whichever widgets are set; a missing one is skipped. A pack
// of 3 for 10 gems shows "x3" and "10".
void BoostShopItem::Setup(const std::string& sprite, int packCount, int packPrice) {
    count = packCount;
    price = packPrice;
    if (imageBoost) imageBoost->sprite = sprite;
    if (textPrice) textPrice->text = std::to_string(packPrice);
    if (textCount) textCount->text = "x" + std::to_string(packCount);
}

void BoostShop::Awake() {
    current() = this;
    // Rows are collected in child order and children without a BoostShopItem are passed over, so a
    // row's index here is also its index into count and GemPrices. Reordering the children changes
    // which pack each row sells.
    boostShopItems.clear();
    for (const auto& child : gameObject()->children())
        if (auto* row = child->GetComponent<BoostShopItem>()) boostShopItems.push_back(row);
}

void BoostShop::OnDestroy() {
    // The registration is cleared only if it still points here, so a shop that registered later is
    // not dropped.
    if (current() == this) current() = nullptr;
}

void BoostShop::OnEnable() {
    LevelManager* lm = LevelManager::i();
    if (lm && lm->GameStatus == GameState::Playing) lm->SetGameStatus(GameState::Pause);
    if (textHeader) textHeader->text = BoostText("BoostShopHeader");
    if (textYouHave) textYouHave->text = BoostText("YouHave");
    // A copy that cannot save would lose the boost and give the gems back at its next start.
    const bool sells = Settings::CanSave();
    if (textSavingOff) {
        textSavingOff->text = BoostText("SavingOff");
        textSavingOff->gameObject()->SetActive(!sells);
        if (textBoostDescription) textBoostDescription->gameObject()->SetActive(sells);
    }
    for (BoostShopItem* row : boostShopItems)
        if (auto* button = row->GetComponent<Button>()) button->interactable = sells;
    shownGems_ = -1;
    ShowBalance();
}

void BoostShop::Update() {
    // Gems bought while the shop is open (the gem shop that a row too dear opens over it,
    // a purchase confirmed by the store) change the balance under it: the label follows.
    ShowBalance();
}

void BoostShop::ShowBalance() {
    const int gems = PlayerProgress::current() ? PlayerProgress::current()->GemBalance() : 0;
    if (gems == shownGems_ || !textGems) return;
    shownGems_ = gems;
    textGems->text = std::to_string(gems);
}

void BoostShop::OnDisable() {
    LevelManager* lm = LevelManager::i();
    // Hidden, not torn down with the scene: a level paused by the shop goes on.
    if (gameObject()->destroyed() || !lm || lm->GameStatus != GameState::Pause) return;
    lm->SetGameStatus(GameState::Playing);
}

void BoostShop::SetBoost(BoostType type) {
    // Activating a hidden shop runs OnEnable, which pauses the level and fills the header and the
    // gem balance before the rows are set.
    gameObject()->SetActive(true);
    boostType = type;
    // The cast lets one comparison reject both ends: a negative value becomes a very large index.
    // None is 7, so it is refused unless the list holds at least eight products.
    const auto index = static_cast<size_t>(type);
    if (index >= boostProducts.size()) {
        Log::Error("boost shop: no product for the {} boost ({} products)", Name(type), boostProducts.size());
        return;
    }
    boostProduct = boostProducts[index];
    if (textBoostDescription) textBoostDescription->text = BoostText(boostProduct.keyDescription);
    // Stops at the shorter of packs and rows: with three packs and two rows the third pack is not
    // shown, and a fourth row would keep its earlier content.
    for (size_t i = 0; i < boostProduct.count.size() && i < boostShopItems.size(); ++i)
        boostShopItems[i]->Setup(boostProduct.icon, boostProduct.count[i], boostProduct.GemPrices[i]);
}

void BoostShop::BuyBoost(GameObject* child) {
    // The row's place among the rows (the rows are the shop's children in order).
    BoostShopItem* row = child ? child->GetComponent<BoostShopItem>() : nullptr;
    const auto at = std::find(boostShopItems.begin(), boostShopItems.end(), row);
    const auto i = static_cast<size_t>(at - boostShopItems.begin());
    // Besides a null or foreign object, this refuses a row beyond the last pack, which has no
    // price or size to read.
    if (!row || at == boostShopItems.end() || i >= boostProduct.count.size()) {
        Log::Error("boost shop: '{}' is not one of its rows", child ? child->name : std::string("(none)"));
        return;
    }
    // Price and size come from the product shown, not from the row's own copies, so both are taken
    // at the same index.
    BuyBoost(boostProduct.GemPrices[i], boostProduct.count[i]);
}

void BoostShop::BuyBoost(int price, int packCount) {
    PlayerProgress* player = PlayerProgress::current();
    if (!player) {
        Log::Warning("boost shop: no player state, nothing is bought");
        return;
    }
    if (!Settings::CanSave()) {
        Log::Warning("boost shop: this copy of the game cannot save ({}); nothing is bought",
                     Settings::Store().backend().Problem());
        return;
    }
    if (player->GemBalance() < price) {
        // The gem shop is not built yet: the player is told the gems are too few.
        if (LevelMenus::current()) LevelMenus::current()->ShowNotEnoughGems();
        return;
    }
    {
        // The gems and the stock are saved in one step: a crash in between must not leave the
        // gems spent and no boost.
        SettingsTransaction exchange;
        player->SpendGems(price);  // plays the cash sound
        player->BuyBoost(boostType, price, packCount);
    }
    Analytics::LogEvent({"boost shop", "buy boost", boostProduct.keyDescription, packCount, std::nullopt});
    gameObject()->SetActive(false);
}

}  // namespace mirlobo
