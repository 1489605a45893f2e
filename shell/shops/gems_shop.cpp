#include "shell/shops/gems_shop.h"

#include "match/level_manager.h"
#include "platform/core/log.h"
#include "platform/io/settings_store.h"
#include "platform/services/analytics.h"
#include "platform/ui/graphic.h"
#include "platform/ui/scroll_rect.h"
#include "progress/init_script.h"
#include "shell/ads/watch_video.h"
#include "shell/kit/animated_button_delay.h"
#include "shell/kit/menu_texts.h"
#include "shell/kit/menu_ui.h"
#include "shell/shops/shop_ui.h"

namespace mirlobo {

namespace {
std::string CountText(int count) {
    return "x " + std::to_string(count);
}
}  // namespace

void BuyItem::Setup(const GemProduct& product, std::function<void(int)> buyAction,
                    const std::string& descriptionOverride) {
    if (textCount) textCount->text = CountText(product.count);
    // The video row takes this way out: it gets a count and a description, but no price and no buy
    // action, so Buy on it does nothing.
    if (!descriptionOverride.empty()) {
        if (textDescription) textDescription->text = descriptionOverride;
        return;
    }
    // The product id doubles as the key of the description in the menu texts, so a new product
    // needs a text under its id.
    if (textDescription) textDescription->text = MenuText(product.inAppId);
    if (textPrice) textPrice->text = FormatPrice(product.price);
    buy = std::move(buyAction);
}

void BuyItem::Buy() {
    // The place among the siblings is the row's only identity. The rows must therefore stay the
    // list's children in build order, with no other child before them.
    if (buy) buy(transform().GetSiblingIndex());
}

void GemsShop::Awake() {
    buyItems.clear();
    // OnShown hands out packs by position in this vector while Buy reports the sibling index, so
    // both orders must agree or a row would sell another row's pack.
    gameObject()->ForEachComponentInChildren<BuyItem>([this](BuyItem* row) { buyItems.push_back(row); },
                                                      true);
}

void GemsShop::OnShown() {
    if (textHeadline) textHeadline->text = MenuText("CoinShopHeader");
    if (textYouHave) textYouHave->text = MenuText("YouHave");
    if (textGems) textGems->text = std::to_string(InitScript::Gems());
    if (scrollRect) {
        scrollRect->StopMovement();
        scrollRect->SetVerticalNormalizedPosition(1);
    }
    Ref<GemsShop> self(this);
    auto buy = [self](int index) {
        if (GemsShop* s = self.get()) s->BuyPack(index);
    };
    const InitScript* init = InitScript::Instance();
    const std::vector<GemProduct>& packs = GemProducts();
    const bool sells = Settings::CanSave();
    for (size_t k = 0; k < buyItems.size(); ++k) {
        BuyItem* row = buyItems[k];
        if (k == 0) {
            row->Setup(GemProduct{init ? init->rewardedGems : 5, 0, ""}, buy, MenuText("RewardedVideo"));
            continue;
        }
        // Exactly the first four packs; a row without a pack is left out.
        const bool shown = k <= kPacksShown && k <= packs.size();
        row->gameObject()->SetActive(shown);
        if (shown) row->Setup(packs[k - 1], buy);
        if (row->button) {
            row->button->interactable = sells;
            row->button->SetGray(!sells);
        }
    }
    if (watchVideo)
        watchVideo->Setup(MenuText("Watch"), [self] {
            if (GemsShop* s = self.get()) s->OnVideoWatched();
        });
}

void GemsShop::Update() {
    // This override replaces the base one, so the window's own per-frame work has to be called.
    // The balance is read anew each frame because gems may change while the shop is open.
    PopupWindow::Update();
    if (textGems) textGems->text = std::to_string(InitScript::Gems());
}

void GemsShop::OnVideoWatched() {
    CloseMenu();
    const LevelManager* lm = LevelManager::i();
    Analytics::LogEvent({"rewarded video", "watch", "get coins", lm ? lm->currentLevel : 0, std::nullopt});
    if (InitScript* init = InitScript::Instance()) init->AddGems(0);
}

void GemsShop::BuyPack(int index) {
    if (!Settings::CanSave()) {
        Log::Warning("gem shop: this copy of the game cannot save ({}); nothing is sold or given",
                     Settings::Store().backend().Problem());
        return;
    }
    CloseMenu();
    if (index == 0) {
        OnVideoWatched();
        return;
    }
    const std::vector<GemProduct>& packs = GemProducts();
    if (index < 1 || index > static_cast<int>(packs.size())) return;
    const GemProduct& pack = packs[static_cast<size_t>(index - 1)];
    // One pending pack at a time: a second purchase before the first completes replaces it.
    InitScript::waitedPurchaseGems() = pack.count;
    if (buyProduct) {
        buyProduct(pack.inAppId);
    } else if (InAppsIntegration* store = InAppsIntegration::THIS()) {
        store->BuyProductID(pack.inAppId);
    } else {
        Log::Warning("no store in this game: the purchase of {} cannot start", pack.inAppId);
    }
}

GemsShop* GemsShop::Build(GameObject* canvasRoot) {
    DialogFrame f = MakeDialog(canvasRoot, "GemsShop", {0, 0}, {900, 1700});
    GameObject* go = f.root;
    auto* shop = go->AddComponent<GemsShop>();
    shop->textHeadline = MakeHeader(f.box, "Header", AnchorPreset::TopCenter, {0, -40}, {700, 110}, "", 72);
    MakeIconButton(
        f.box, "Close", AnchorPreset::TopRight, {20, 20}, 130, "icon_close", [shop] { shop->CloseButton(); },
        AnimatedButtonDelay::kDismissDelay)
        ->soundType = SoundType::Button;

    // The rows: the video row and four packs, every one shown at once on a tall screen; the
    // list scrolls where the screen is short.
    // Each part is placed by its top (or its side) edge, as its anchor says.
    // The list starts under the inner border of the box's picture (about 300 units down the
    // stretched box; at 265 the first row was drawn over it), the balance stands above its
    // bottom (about 84 units up).
    constexpr float kRow = 170;
    constexpr int kRows = 1 + kPacksShown;
    constexpr float kListTop = 310, kBalanceY = 100;
    ScrollRect* list = MakeScrollList(f.box, "List", AnchorPreset::TopCenter, {0, -kListTop},
                                      {800, kRow * kRows}, true, kRow * kRows);
    list->movementType = MovementType::Elastic;
    shop->scrollRect = list;
    GameObject* content = list->content->gameObject();
    for (int k = 0; k < kRows; ++k) {
        const std::string name = k == 0 ? "Video" : "Pack" + std::to_string(k);
        Image* row = MakeImage(content, name + "Row", AnchorPreset::TopCenter,
                               {0, -10 - kRow * static_cast<float>(k)}, {780, kRow - 20}, "ui_shop_row");
        row->raycastTarget = false;
        GameObject* r = row->gameObject();
        auto* item = r->AddComponent<BuyItem>();
        Image* gem = MakeImage(r, "Gem", AnchorPreset::MiddleLeft, {24, 4}, {96, 96},
                               k == 0 ? "icon_video" : "icon_gem");
        gem->raycastTarget = false;
        gem->preserveAspect = true;
        // The texts take the row between the picture and the price (the whole rest of the video
        // row, which has no button), so a description reads at its size in every language.
        const float textWidth = k == 0 ? 620 : 444;
        item->textDescription = MakeCaption(r, "Description", AnchorPreset::MiddleLeft, {136, 30},
                                            {textWidth, 56}, "", 38, menu_ui::kInk);
        item->textDescription->bold = false;
        item->textCount = MakeCaption(r, "Count", AnchorPreset::MiddleLeft, {136, -30}, {textWidth, 60}, "",
                                      50, menu_ui::kInk);
        if (k == 0) continue;  // the video row's button is the video block's
        AnimatedButtonDelay* buy = MakeDelayButton(r, name, AnchorPreset::MiddleRight, {-20, 4}, {170, 110},
                                                   "ui_button_green", "", [item] { item->Buy(); });
        item->textPrice = ButtonCaption(buy);
        item->button = buy;
    }
    // The video row's button: the video block under the list.
    shop->watchVideo = BuildWatchVideo(f.box, "WatchVideo", {0, -kListTop - kRow * kRows - 40});

    shop->textYouHave = MakeCaption(f.box, "YouHave", AnchorPreset::BottomCenter, {-120, kBalanceY},
                                    {360, 80}, "", 46, menu_ui::kInk);
    Image* gem = MakeImage(f.box, "BalanceGem", AnchorPreset::BottomCenter, {90, kBalanceY}, {80, 80},
                           "icon_gem");
    gem->raycastTarget = false;
    shop->textGems = MakeCaption(f.box, "Gems", AnchorPreset::BottomCenter, {220, kBalanceY}, {160, 80}, "",
                                 52, Color::RGBA8(0x1a, 0x8a, 0xb0));
    return shop;
}

}  // namespace mirlobo
