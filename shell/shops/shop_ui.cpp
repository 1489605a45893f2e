/*
 * Assembles a video button, its icon, caption and message line under one block and hands them to
 * the WatchVideo component, and separately turns prices into text by a locale's money rules. The
 * price overload without a locale tries the system's and falls back to the classic one, so an
 * unknown system locale does not reach the caller as an exception.
 */
#include "shell/shops/shop_ui.h"

#include <cmath>
#include <cstdio>

#include "shell/ads/watch_video.h"
#include "shell/kit/menu_ui.h"

namespace mirlobo {

WatchVideo* BuildWatchVideo(GameObject* parent, std::string name, Vec2 pos) {
    GameObject* block =
        MakeRect(parent, std::move(name), AnchorPreset::TopCenter, pos, {800, 240})->gameObject();
    auto* video = block->AddComponent<WatchVideo>();
    // The button's callback holds this reference and tests it, so a press does not go through a
    // bare pointer to the component.
    Ref<WatchVideo> ref(video);
    // The button at the block's top, its message line at the bottom, clear of each other.
    video->animatedButton = MakeDelayButton(block, "Video", AnchorPreset::TopCenter, {0, 0}, {600, 140},
                                            "ui_button_blue", "", [ref] {
                                                if (WatchVideo* v = ref.get()) v->PlayVideo();
                                            });
    Image* icon = MakeImage(video->animatedButton->gameObject(), "Icon", AnchorPreset::MiddleLeft, {60, 6},
                            {90, 90}, "icon_video");
    icon->raycastTarget = false;
    icon->preserveAspect = true;
    video->animatedButton->graphics = {video->animatedButton->GetComponent<Graphic>(), icon};
    video->textButton = ButtonCaption(video->animatedButton);
    // The caption keeps clear of the icon.
    Place(*video->textButton->GetComponent<RectTransform>(), AnchorPreset::Stretch, {50, 8}, {-160, -40});
    video->textDetail = MakeCaption(block, "Detail", AnchorPreset::BottomCenter, {0, 0}, {760, 80}, "", 40,
                                    menu_ui::kInk);
    return video;
}

std::string FormatPrice(float price, const std::locale& culture) {
    std::string symbol = "$";
    char point = '.';
    int decimals = 2;
    if (std::has_facet<std::moneypunct<char>>(culture)) {
        const auto& punct = std::use_facet<std::moneypunct<char>>(culture);
        // Symbol, decimal mark and digit count are replaced together or not at all, so the dollar
        // defaults do not mix with another currency's decimals.
        if (!punct.curr_symbol().empty()) {
            symbol = punct.curr_symbol();
            point = punct.decimal_point();
            decimals = std::max(0, punct.frac_digits());
        }
    }
    char amount[64];
    std::snprintf(amount, sizeof amount, "%.*f", decimals, static_cast<double>(price));
    std::string text = amount;
    // With ',' as the mark, 4.99 becomes 4,99. A currency with no decimals prints no '.', so
    // nothing is replaced.
    if (const size_t dot = text.find('.'); dot != std::string::npos) text[dot] = point;
    return symbol + text;
}

std::string FormatPrice(float price) {
    try {
        return FormatPrice(price, std::locale(""));
    } catch (const std::runtime_error&) {
        // The system names a culture this build does not know.
        return FormatPrice(price, std::locale::classic());
    }
}

}  // namespace mirlobo
