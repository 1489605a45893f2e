/*
 * Builds one reusable window, hidden at first, and fills it anew for each boost kind before
 * showing it. Build registers it as the current window of its context, where other screens find
 * it, and OnDestroy withdraws it.
 */
#include "shell/boosts/boost_info.h"

#include "boosts/boost_texts.h"
#include "shell/boosts/boost_bar.h"
#include "shell/kit/menu_texts.h"
#include "shell/kit/menu_ui.h"

namespace mirlobo {

void BoostInfo::OnDestroy() {
    // A window built later may have taken the place already and must keep it.
    if (current() == this) current() = nullptr;
}

void BoostInfo::Show(BoostType type) {
    // None has no picture or texts, so an open window stays as it was.
    if (type == BoostType::None) return;
    if (image) image->sprite = BoostPicture(type);
    // The title has a key derived from the kind's name, while the description uses the name
    // itself.
    if (textHeader) textHeader->text = BoostText(BoostTitleKey(Name(type)));
    if (textDescription) textDescription->text = BoostText(Name(type));
    if (textButton) textButton->text = MenuText("BoostInfoButton");
    gameObject()->SetActive(true);
}

BoostInfo* BoostInfo::Build(GameObject* canvasRoot) {
    DialogFrame f = MakeDialog(canvasRoot, "BoostInfo", {0, 40}, {820, 900});
    auto* info = f.root->AddComponent<BoostInfo>();
    // Down the box of 900: picture 185 to 385, description 405 to 595, button 640 to 790.
    info->textHeader = MakeHeader(f.box, "Header", AnchorPreset::TopCenter, {0, -40}, {640, 100}, "", 64);
    // From the top: the picture, the description and, 45 units under its box, the button (the
    // description's box used to reach into the button, its lines touching it).
    info->image = MakeImage(f.box, "Picture", AnchorPreset::TopCenter, {0, -185}, {200, 200}, "");
    info->image->raycastTarget = false;
    info->image->preserveAspect = true;
    info->textDescription = MakeCaption(f.box, "Description", AnchorPreset::TopCenter, {0, -405}, {700, 190},
                                        "", 46, menu_ui::kInk, false);
    info->textDescription->balanceLines = true;
    AnimatedButtonDelay* ok = MakeDelayButton(
        f.box, "Ok", AnchorPreset::BottomCenter, {0, 110}, {420, 150}, "ui_button_green", "",
        [info] { info->CloseButton(); }, AnimatedButtonDelay::kDismissDelay);
    info->textButton = ButtonCaption(ok);
    // Registered here rather than on waking, so the window can be found while still hidden.
    current() = info;
    return info;
}

}  // namespace mirlobo
