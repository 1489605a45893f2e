/*
 * One dialog explains whichever boost is asked for. Build makes it with empty texts and registers
 * it in current(); Show then fills in the picture and texts for a type and activates the object,
 * so one dialog serves all types.
 */
#include "shell/shops/boost_info.h"

#include "boosts/boost_texts.h"
#include "shell/boost_bar.h"
#include "shell/menus/menu_texts.h"
#include "shell/menus/menu_ui.h"

namespace mirlobo {

void BoostInfo::OnDestroy() {
    // If a later Build has registered another dialog, destroying this one leaves that entry in
    // place.
    if (current() == this) current() = nullptr;
}

void BoostInfo::Show(BoostType type) {
    // None has nothing to explain, so the dialog stays as it was, open or closed.
    if (type == BoostType::None) return;
    if (image) image->sprite = BoostPicture(type);
    // The boost's name alone is the key of its description; the title key is derived from the same
    // name.
    if (textHeader) textHeader->text = BoostText(BoostTitleKey(Name(type)));
    if (textDescription) textDescription->text = BoostText(Name(type));
    if (textButton) textButton->text = MenuText("BoostInfoButton");
    gameObject()->SetActive(true);
}

BoostInfo* BoostInfo::Build(GameObject* canvasRoot) {
    DialogFrame f = MakeDialog(canvasRoot, "BoostInfo", {0, 40}, {820, 900});
    auto* info = f.root->AddComponent<BoostInfo>();
    info->textHeader = MakeHeader(f.box, "Header", AnchorPreset::TopCenter, {0, -40}, {640, 100}, "", 64);
    // Picture, description and button one under the other (each placed by its top or bottom
    // edge), the description's three lines clear of the button.
    info->image = MakeImage(f.box, "Picture", AnchorPreset::TopCenter, {0, -230}, {220, 220}, "");
    info->image->raycastTarget = false;
    info->image->preserveAspect = true;
    info->textDescription = MakeCaption(f.box, "Description", AnchorPreset::TopCenter, {0, -460}, {700, 170},
                                        "", 46, menu_ui::kInk, false);
    AnimatedButtonDelay* ok = MakeDelayButton(
        f.box, "Ok", AnchorPreset::BottomCenter, {0, 100}, {420, 150}, "ui_button_green", "",
        [info] { info->CloseButton(); }, 0.3f);
    info->textButton = ButtonCaption(ok);
    current() = info;
    return info;
}

}  // namespace mirlobo
