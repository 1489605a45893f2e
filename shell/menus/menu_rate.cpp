#include "shell/menus/menu_rate.h"

#include "match/settings_keys.h"
#include "platform/anim/tween.h"
#include "platform/io/settings_store.h"
#include "shell/audio/sound_base.h"
#include "shell/kit/menu_texts.h"
#include "shell/kit/menu_ui.h"
#include "shell/kit/open_url.h"

namespace mirlobo {

// Starting from 0, the first visit stores 1, the second stores 2, and the third reaches 3, which
// shows the prompt and stores 0 so that the cycle begins again.
void MenuRate::Show() {
    int counter = Settings::GetInt(kRateSuggestCounterKey, 0);
    if (counter == kRated) return;
    counter += 1;
    if (counter > 2) {
        gameObject()->SetActive(true);
        counter = 0;
    }
    Settings::SetInt(kRateSuggestCounterKey, counter);
    // The flush also writes out other settings still pending, such as an acceptance set by
    // MenuPrivacyPolicy::Accept.
    Settings::Save();
}

void MenuRate::OnShown() {
    ++promptsShown_;
    if (textRateHeader) textRateHeader->text = MenuText("RateHeader");
    if (textRateTitle) textRateTitle->text = MenuText("RateTitle");
    if (textRate) textRate->text = MenuText("Rate");
    if (textRate1) textRate1->text = MenuText("Rate1");
    if (textRateButton) textRateButton->text = MenuText("RateButton");
    // An earlier showing leaves its stars lit, so they are put out before the coroutine lights
    // them again.
    for (GameObject* star : stars)
        if (star) star->SetActive(false);
    StartCoroutine(StarsCR());
}

// Five stars at 0.25 seconds each take 1.25 seconds in all; a null entry is skipped without a
// wait.
Routine MenuRate::StarsCR() {
    for (GameObject* star : stars) {
        if (!star) continue;
        if (SoundBase* s = SoundBase::i()) s->PlayClip("starRate");
        star->SetActive(true);
        // Each punch starts from normal size, whatever scale an earlier showing left behind.
        star->transform().localScale = {1, 1, 1};
        Tweens::PunchScale(star->transform(), {kStarPunch, kStarPunch, kStarPunch}, kStarSeconds, 0, 0);
        co_await WaitForSeconds(kStarSeconds);
    }
}

void MenuRate::Rate() {
    OpenAddress(StoreDetailsPage(kAppPackageName));
    Settings::SetInt(kRateSuggestCounterKey, kRated);
    Settings::Save();
    CloseMenu();
}

MenuRate* MenuRate::Build(GameObject* canvasRoot) {
    DialogFrame f = MakeDialog(canvasRoot, "MenuRate", {0, 0}, {900, 1100});
    auto* menu = f.root->AddComponent<MenuRate>();
    menu->textRateHeader = MakeHeader(f.box, "Header", AnchorPreset::TopCenter, {0, -40}, {700, 110}, "", 72);
    MakeIconButton(
        f.box, "Close", AnchorPreset::TopRight, {20, 20}, 130, "icon_close", [menu] { menu->CloseButton(); },
        AnimatedButtonDelay::kDismissDelay)
        ->soundType = SoundType::Button;
    menu->textRateTitle = MakeCaption(f.box, "Title", AnchorPreset::TopCenter, {0, -200}, {800, 90}, "", 58,
                                      menu_ui::kInk);
    constexpr int kStars = 5;
    for (int k = 0; k < kStars; ++k) {
        Image* star = MakeImage(f.box, "Star" + std::to_string(k + 1), AnchorPreset::TopCenter,
                                {140 * (static_cast<float>(k) - (kStars - 1) / 2.f), -350}, {120, 120},
                                "icon_star");
        star->raycastTarget = false;
        star->preserveAspect = true;
        menu->stars.push_back(star->gameObject());
    }
    menu->textRate = MakeCaption(f.box, "Text", AnchorPreset::TopCenter, {0, -530}, {780, 150}, "", 44,
                                 menu_ui::kInk, false);
    menu->textRate1 = MakeCaption(f.box, "Text1", AnchorPreset::TopCenter, {0, -680}, {780, 110}, "", 40,
                                  menu_ui::kInk, false);
    // The texts wrap into lines of even lengths: the greedy wrap left a word alone on the
    // last line in some languages.
    for (Text* t : {menu->textRateTitle, menu->textRate, menu->textRate1}) t->balanceLines = true;
    AnimatedButtonDelay* rate = MakeDelayButton(f.box, "Rate", AnchorPreset::BottomCenter, {0, 130},
                                                {520, 160}, "ui_button_green", "", [menu] { menu->Rate(); });
    menu->textRateButton = ButtonCaption(rate);
    return menu;
}

}  // namespace mirlobo
