/*
 * Keeps two life counts in step: the player's real one in InitScript and `lives`, the number of
 * hearts drawn full. OnShown sets them equal at once, and after that FixedUpdate calls NewHeart
 * while the real count is ahead. A watched video therefore only adds to the real count, and the
 * heart follows by itself. The Continue button and the out-of-lives text are switched together by
 * SetContinue.
 */
#include "shell/shops/life_shop.h"

#include "match/level_manager.h"
#include "platform/anim/tween.h"
#include "platform/services/analytics.h"
#include "platform/ui/graphic.h"
#include "progress/init_script.h"
#include "shell/ads/watch_video.h"
#include "shell/audio/sound_base.h"
#include "shell/kit/game_manager.h"
#include "shell/kit/menu_texts.h"
#include "shell/kit/menu_ui.h"
#include "shell/shops/shop_ui.h"

namespace mirlobo {

namespace {
int Cap() {
    const InitScript* init = InitScript::Instance();
    return init ? init->CapOfLife : 5;
}
int CurrentLevel() {
    const LevelManager* lm = LevelManager::i();
    return lm ? lm->currentLevel : 0;
}
}  // namespace

void LifeShop::OnShown() {
    if (textLifeHeader) textLifeHeader->text = MenuText("LifeHeader");
    if (textOutOfLives) textOutOfLives->text = MenuText("OutOfLives");
    if (textButtonContinue) textButtonContinue->text = MenuText("ButtonContinue");
    ShowHearts();
    if (watchVideo) {
        // With a cap of 5, four lives leave the video offer open and five close it.
        watchVideo->offerClosed = lives >= Cap();
        // The video may end after the shop is gone, so the callback holds a Ref and checks it
        // instead of keeping a bare pointer.
        Ref<LifeShop> self(this);
        watchVideo->Setup(MenuText("RefillLife"), [self] {
            if (LifeShop* s = self.get()) s->OnVideoWatched();
        });
    }
    SetContinue(InitScript::lifes() >= 1);
}

void LifeShop::FixedUpdate() {
    // Only a rise is followed here; a lower count is redrawn by ShowHearts the next time the shop
    // is shown.
    if (lives < InitScript::lifes()) NewHeart();
}

// With 3 lives, hearts 0, 1 and 2 are in colour and 3 and 4 are grey.
void LifeShop::ShowHearts() {
    lives = InitScript::lifes();
    for (size_t k = 0; k < hearts.size(); ++k)
        if (hearts[k]) hearts[k]->gray = static_cast<int>(k) >= lives;
}

void LifeShop::SetContinue(bool state) {
    if (buttonContinue) {
        buttonContinue->interactable = state;
        buttonContinue->SetGray(!state);
    }
    if (textOutOfLives) textOutOfLives->gameObject()->SetActive(!state);
}

void LifeShop::NewHeart() {
    if (SoundBase* s = SoundBase::i()) s->PlayClip("newLife");
    // `lives` is still the old count here, which is also the index of the first grey heart: with 2
    // lives the third heart, index 2, fills.
    if (lives >= 0 && lives < static_cast<int>(hearts.size()) && hearts[static_cast<size_t>(lives)]) {
        Image* heart = hearts[static_cast<size_t>(lives)];
        heart->gray = false;
        // The scale is reset first, so a punch cut short earlier does not leave the heart at a
        // wrong size.
        heart->transform().localScale = {1, 1, 1};
        Tweens::PunchScale(heart->transform(), {kPunch, kPunch, kPunch}, kPunchSeconds, 0, 0).SetUpdate(true);
    }
    // Counted even when no heart could be lit; otherwise FixedUpdate would call again and replay
    // the sound on every step.
    lives += 1;
    if (lives >= Cap() && watchVideo) {
        // The offer stays closed: a video that loads later would make the button clickable
        // again for a life that the cap would take away.
        watchVideo->offerClosed = true;
        watchVideo->SetButton(false);
    }
}

void LifeShop::OnVideoWatched() {
    Analytics::LogEvent({"rewarded video", "watch", "get life", CurrentLevel(), std::nullopt});
    if (InitScript* init = InitScript::Instance()) init->AddLife(1);
    SetContinue(true);
}

void LifeShop::Continue() {
    if (LevelManager* lm = LevelManager::i()) {
        // Only a lost or paused game is prepared again; in any other state the shop just closes.
        const GameState s = lm->gameStatus();
        if (s == GameState::GameOver || s == GameState::Pause) lm->SetGameStatus(GameState::PrepareGame);
    }
    CloseMenu();
}

void LifeShop::CloseButton() {
    CloseMenu();
    if (GameManager* gm = GameManager::i()) gm->BackToMenu();
}

LifeShop* LifeShop::Build(GameObject* canvasRoot) {
    DialogFrame f = MakeDialog(canvasRoot, "LifeShop", {0, 40}, {900, 1240});
    auto* shop = f.root->AddComponent<LifeShop>();
    shop->textLifeHeader = MakeHeader(f.box, "Header", AnchorPreset::TopCenter, {0, -40}, {700, 110}, "", 72);
    AnimatedButtonDelay* close = MakeIconButton(
        f.box, "Close", AnchorPreset::TopRight, {20, 20}, 130, "icon_close", [shop] { shop->CloseButton(); },
        AnimatedButtonDelay::kDismissDelay);
    close->soundType = SoundType::Button;

    // The hearts across the box, one per possible life.
    constexpr int kHearts = 5;
    constexpr float kStep = 150;
    for (int k = 0; k < kHearts; ++k) {
        // Offsets run from the middle heart, k = 2: -300, -150, 0, 150 and 300.
        Image* heart = MakeImage(f.box, "Heart" + std::to_string(k + 1), AnchorPreset::TopCenter,
                                 {kStep * (static_cast<float>(k) - (kHearts - 1) / 2.f), -290}, {130, 130},
                                 "icon_life");
        heart->raycastTarget = false;
        heart->preserveAspect = true;
        // Pushed from left to right, because ShowHearts and NewHeart use the index as the life's
        // number.
        shop->hearts.push_back(heart);
    }
    shop->textOutOfLives = MakeCaption(f.box, "OutOfLives", AnchorPreset::TopCenter, {0, -450}, {780, 130},
                                       "", 44, Color::RGBA8(0xc0, 0x30, 0x40));

    shop->watchVideo = BuildWatchVideo(f.box, "WatchVideo", {0, -700});

    shop->buttonContinue = MakeDelayButton(f.box, "Continue", AnchorPreset::BottomCenter, {0, 120},
                                           {560, 160}, "ui_button_green", "", [shop] { shop->Continue(); });
    shop->imageButtonContinue = shop->buttonContinue->GetComponent<Image>();
    shop->textButtonContinue = ButtonCaption(shop->buttonContinue);
    return shop;
}

}  // namespace mirlobo
