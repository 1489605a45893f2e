#pragma once
// The gem shop: a scrolling list whose first row gives a few gems for a rewarded video and
// whose other rows sell the gem packs through the store.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "shell/kit/popup_window.h"
#include "shell/store/in_apps_integration.h"

namespace mirlobo {

class AnimatedButtonDelay;
class ScrollRect;
class Text;
class WatchVideo;

// One row of the list: a pack's description, its count and its price.
class BuyItem : public Component {
  public:
    Text* textDescription = nullptr;
    Text* textCount = nullptr;
    Text* textPrice = nullptr;
    AnimatedButtonDelay* button = nullptr;  // the buy button (none on the video row)
    std::function<void(int)> buy;           // called with the row's index among its siblings

    // Shows the pack. With a description of its own the row only shows that and the count
    // (the video row: its button is the video's); otherwise the pack's description, its price
    // and buy.
    void Setup(const GemProduct& product, std::function<void(int)> buyAction,
               const std::string& descriptionOverride = "");
    // The row's button.
    void Buy();
};

class GemsShop : public PopupWindow {
  public:
    static constexpr int kPacksShown = 4;

    Text* textHeadline = nullptr;
    Text* textYouHave = nullptr;
    Text* textGems = nullptr;  // the balance beside "You have"
    ScrollRect* scrollRect = nullptr;
    WatchVideo* watchVideo = nullptr;
    std::vector<BuyItem*> buyItems;  // the rows, in child order: the video row, then the packs
    // Starts a store purchase; the store's own when empty (a test puts a recorder here).
    std::function<void(const std::string&)> buyProduct;

    // Finds the rows among the shop's children.
    void Awake() override;
    void OnShown() override;
    void Update() override;
    void OnVideoWatched();
    // Row index: 0 the video row, k the pack k - 1 of the list. The shop closes first. A
    // copy of the game that cannot save sells nothing: its pack buttons are greyed, the video
    // block's line says why, and a pack asked for is refused with a log line.
    void BuyPack(int index);

    // Builds the shop (hidden) under the menus' canvas.
    static GemsShop* Build(GameObject* canvasRoot);
};

}  // namespace mirlobo
