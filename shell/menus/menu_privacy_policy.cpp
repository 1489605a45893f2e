#include "shell/menus/menu_privacy_policy.h"

#include "match/settings_keys.h"
#include "platform/io/settings_store.h"
#include "platform/ui/focus.h"
#include "shell/audio/sound_base.h"
#include "shell/kit/menu_texts.h"
#include "shell/kit/menu_ui.h"
#include "shell/kit/open_url.h"

namespace mirlobo {

// The presence of the key decides, not its value: a stored 0 would count as accepted too.
bool MenuPrivacyPolicy::Accepted() {
    return Settings::HasKey(kPrivacyPolicyAcceptedKey);
}

void MenuPrivacyPolicy::Show(std::function<void()> callback) {
    if (Accepted()) {
        if (callback) callback();
        return;
    }
    // Kept before the dialog is activated, so waiting() is already true when the notice appears.
    // With an empty callback the notice still shows, but waiting() stays false.
    callback_ = std::move(callback);
    gameObject()->SetActive(true);
}

void MenuPrivacyPolicy::OnShown() {
    if (textPrivacyHeadline) textPrivacyHeadline->text = MenuText("PrivacyHeader");
    if (textPrivacyFree) textPrivacyFree->text = MenuText("PrivacyFree");
    if (textPrivacyData) textPrivacyData->text = MenuText("PrivacyData");
    if (textPrivacyTerms) textPrivacyTerms->text = MenuText("PrivacyTerms");
    if (textPrivacyConfirm) textPrivacyConfirm->text = MenuText("PrivacyConfirm");
    if (textButtonAccept) textButtonAccept->text = MenuText("ButtonAccept");
}

// The address is looked up like a caption, so the language table can give each language its own
// page.
void MenuPrivacyPolicy::OpenPolicyPage() {
    OpenAddress(MenuText("PrivacyPolicyUrl"));
}

void MenuPrivacyPolicy::Accept() {
    if (SoundBase* s = SoundBase::i()) s->PlayClip("buttonLight");
    // Not flushed here: the rate prompt's count on the same visit flushes the store.
    Settings::SetInt(kPrivacyPolicyAcceptedKey, 1);
    CloseMenu();
    // Moved out and cleared before the call, so waiting() already returns false while the callback
    // runs and a second Accept cannot run it again.
    auto callback = std::move(callback_);
    callback_ = nullptr;
    if (callback) callback();
}

MenuPrivacyPolicy* MenuPrivacyPolicy::Build(GameObject* canvasRoot) {
    DialogFrame f = MakeDialog(canvasRoot, "MenuPrivacyPolicy", {0, 0}, {900, 1300});
    auto* menu = f.root->AddComponent<MenuPrivacyPolicy>();
    menu->textPrivacyHeadline = MakeHeader(f.box, "Header", AnchorPreset::TopCenter, {0, -40}, {700, 110}, "",
                                           72);
    menu->textPrivacyFree = MakeCaption(f.box, "Free", AnchorPreset::TopCenter, {0, -245}, {780, 110}, "", 46,
                                        menu_ui::kInk);
    menu->textPrivacyData = MakeCaption(f.box, "Data", AnchorPreset::TopCenter, {0, -415}, {780, 230}, "", 40,
                                        menu_ui::kInk, false);
    // The policy line is a button of its own: a touch on it opens the page.
    Button* terms = MakeButton(f.box, "Policy", AnchorPreset::TopCenter, {0, -640}, {780, 110}, "",
                               [menu] { menu->OpenPolicyPage(); });
    terms->GetComponent<Image>()->color = Color::clear();
    menu->textPrivacyTerms = MakeCaption(terms->gameObject(), "Text", AnchorPreset::Stretch, {0, 0}, {0, 0},
                                         "", 42, Color::RGBA8(0x1a, 0x6a, 0xc0), false);
    menu->textPrivacyConfirm = MakeCaption(f.box, "Confirm", AnchorPreset::TopCenter, {0, -800}, {780, 110},
                                           "", 40, menu_ui::kInk, false);
    AnimatedButtonDelay* accept = MakeDelayButton(f.box, "Accept", AnchorPreset::BottomCenter, {0, 130},
                                                  {520, 160}, "ui_button_green", "",
                                                  [menu] { menu->Accept(); });
    accept->soundType = SoundType::None;  // Accept sounds itself
    accept->gameObject()->AddComponent<FocusFirst>();
    menu->textButtonAccept = ButtonCaption(accept);
    return menu;
}

}  // namespace mirlobo
