#include "shell/menus/menu_failed.h"

#include "match/game_sounds.h"
#include "match/level_manager.h"
#include "platform/core/context.h"
#include "platform/core/log.h"
#include "platform/io/settings_store.h"
#include "platform/services/analytics.h"
#include "platform/ui/ui_builder.h"
#include "progress/init_script.h"
#include "shell/ads/watch_video.h"
#include "shell/kit/animated_button_delay.h"
#include "shell/kit/game_manager.h"
#include "shell/kit/menu_texts.h"
#include "shell/kit/menu_ui.h"

namespace mirlobo {

namespace {

const Color kInk = Color::RGBA8(0x4a, 0x2c, 0x6a);
const Color kOutlineDark = Color::RGBA8(50, 20, 100);

// The frame: 900 units wide; the video block takes kVideoHeight of its height.
constexpr float kWidth = 900, kHeightBig = 1500, kVideoHeight = 260;

// Kept in the current Context and not in the menu, so the flag does not depend on the life of one
// menu object.
struct MenuFailedStatics {
    bool videoDisplayedOnce = false;
};

void AnalyticsLevelFailed(int level) {
    Analytics::LogEvent({"gameplay", "level end", "level failed", level, LevelManager::Score()});
}
// A continue counts as a video reward whether it came from a video or from gems.
void AnalyticsContinue(bool time, int level) {
    Analytics::LogEvent({"rewarded video", "watch", time ? "get time" : "get moves", level, std::nullopt});
}

Text* Label(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size, float fontSize,
            Color color = kInk) {
    Text* t = MakeText(parent, std::move(name), anchor, pos, size, "", fontSize, color);
    t->bold = true;
    t->bestFit = true;
    t->minFontSize = fontSize / 2;
    return t;
}

void Outlined(Text* t, float distance) {
    auto* o = t->gameObject()->AddComponent<Outline>();
    o->effectColor = kOutlineDark;
    o->effectDistance = distance;
}

Image* Picture(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
               std::string sprite) {
    Image* img = MakeImage(parent, std::move(name), anchor, pos, size, std::move(sprite));
    img->raycastTarget = false;
    img->preserveAspect = true;
    return img;
}

// The delay and sound keep their defaults: the press plays the bubble sound and onClick follows
// 0.6 s later, unless the caller changes them.
AnimatedButtonDelay* DialogButton(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos,
                                  Vec2 size, std::string sprite, std::function<void()> onClick) {
    Image* img = MakeImage(parent, std::move(name), anchor, pos, size, std::move(sprite));
    auto* b = img->gameObject()->AddComponent<AnimatedButtonDelay>();
    b->onClick.Add(std::move(onClick));
    return b;
}

Text* ButtonLabel(AnimatedButtonDelay* b, std::string text, float fontSize, Vec2 offset = {0, 8}) {
    Text* t = MakeText(b->gameObject(), "Text", AnchorPreset::Stretch, offset, {-40, -20}, std::move(text),
                       fontSize);
    t->bold = true;
    t->bestFit = true;
    t->minFontSize = fontSize / 2;
    t->wrap = false;  // a caption on one line, shrunk to fit: two lines would fill the whole button
    Outlined(t, 3);
    return t;
}

}  // namespace

bool& MenuFailed::videoDisplayedOnce() {
    return Context::Current().Get<MenuFailedStatics>().videoDisplayedOnce;
}

MenuFailed* MenuFailed::Build(GameObject* canvasRoot) {
    RectTransform* root = MakeRect(canvasRoot, "MenuFailed", AnchorPreset::Stretch, {0, 0}, {0, 0});
    GameObject* go = root->gameObject();
    go->SetActive(false);
    auto* menu = go->AddComponent<MenuFailed>();
    // The shade keeps the board under the menu from taking touches; the frame and its
    // texts only show something.
    MakeImage(go, "Dim", AnchorPreset::Stretch, {0, 0}, {0, 0}, "", Color(0, 0, 0, 0.55f));
    Image* frame = MakeImage(go, "Box", AnchorPreset::Center, {0, 0}, {kWidth, kHeightBig}, "ui_panel");
    frame->raycastTarget = false;
    frame->type = ImageType::Sliced;  // the purple band and the rounded corners keep their size
    frame->border = {40, 60, 40, 200};
    menu->window = frame->GetComponent<RectTransform>();
    GameObject* box = frame->gameObject();

    menu->TextYouLose = Label(box, "YouLose", AnchorPreset::TopCenter, {0, -30}, {700, 120}, 76,
                              Color::white());
    Outlined(menu->TextYouLose, 4);
    AnimatedButtonDelay* close = DialogButton(box, "Close", AnchorPreset::TopRight, {20, 20}, {130, 130},
                                              "ui_button_round", [menu] {
                                                  menu->CloseMenu();
                                                  menu->Play();
                                              });
    close->delay = AnimatedButtonDelay::kDismissDelay;
    close->soundType = SoundType::Button;
    Picture(close->gameObject(), "Cross", AnchorPreset::Center, {0, 4}, {80, 80}, "icon_close");

    menu->textLevel = Label(box, "Level", AnchorPreset::TopCenter, {0, -185}, {800, 76}, 56);
    menu->textReason = Label(box, "Reason", AnchorPreset::TopCenter, {0, -262}, {800, 76}, 56,
                             Color::RGBA8(0xc0, 0x30, 0x40));
    menu->TextYourScore = Label(box, "YourScore", AnchorPreset::TopCenter, {-170, -340}, {420, 64}, 44);
    menu->textScore = Label(box, "Score", AnchorPreset::TopCenter, {230, -340}, {340, 64}, 50,
                            Color::RGBA8(0x1a, 0x8a, 0xb0));
    menu->TextTargetScore = Label(box, "TargetScore", AnchorPreset::TopCenter, {0, -405}, {800, 56}, 38);
    menu->TextTargetScore->bold = false;
    menu->textTargetDescription = Label(box, "TargetDescription", AnchorPreset::TopCenter, {0, -460},
                                        {800, 56}, 38);
    menu->textTargetDescription->bold = false;
    // What was missing: a caption over the goal icons with their counts, then the star's points.
    menu->textMissingCaption = Label(box, "MissingCaption", AnchorPreset::TopCenter, {0, -525}, {800, 60}, 42,
                                     Color::RGBA8(0xc0, 0x30, 0x40));
    menu->missingIcons =
        MakeRect(box, "Missing", AnchorPreset::TopCenter, {0, -608}, {800, 120})->gameObject();
    menu->textMissing = Label(box, "MissingText", AnchorPreset::TopCenter, {0, -712}, {800, 70}, 42,
                              Color::RGBA8(0xc0, 0x30, 0x40));

    // The buttons stand in rows over the frame's lower edge, clear of its inner border (54
    // units up): the level again and the main menu, the gem continue, then the video block,
    // which the small frame leaves out. (Set 60 units from the edge, they touched the border
    // under a wide empty band.)
    menu->watchVideo = MakeRect(box, "WatchVideo", AnchorPreset::BottomCenter, {0, 440},
                                {800, kVideoHeight - 20})
                           ->gameObject();
    menu->video = menu->watchVideo->AddComponent<WatchVideo>();
    WatchVideo* block = menu->video;
    menu->videoButton = DialogButton(menu->watchVideo, "Video", AnchorPreset::TopCenter, {0, 0}, {600, 140},
                                     "ui_button_blue", [block] { block->PlayVideo(); });
    Picture(menu->videoButton->gameObject(), "Icon", AnchorPreset::MiddleLeft, {60, 6}, {90, 90},
            "icon_video");
    menu->textVideoButton = ButtonLabel(menu->videoButton, "", 54, {70, 8});
    // The caption keeps to the right of the picture, however long it is.
    menu->textVideoButton->GetComponent<RectTransform>()->sizeDelta = {-220, -20};
    menu->textVideoDetail = Label(menu->watchVideo, "Detail", AnchorPreset::BottomCenter, {0, 0}, {760, 80},
                                  40);
    block->animatedButton = menu->videoButton;
    block->textButton = menu->textVideoButton;
    block->textDetail = menu->textVideoDetail;

    // The gem continue, then the level again and the main menu.
    AnimatedButtonDelay* buy = DialogButton(box, "BuyContinue", AnchorPreset::BottomCenter, {0, 270},
                                            {640, 160}, "ui_button_green", [menu] { menu->BuyFailed(); });
    menu->buyButton = buy;
    menu->textBuyButton = ButtonLabel(buy, "", 58, {-115, 8});
    // The caption keeps to the left of the gem and the price, however long it is.
    menu->textBuyButton->GetComponent<RectTransform>()->sizeDelta = {-310, -20};
    menu->textBuyButton->wrap = false;
    Picture(buy->gameObject(), "Gem", AnchorPreset::MiddleRight, {-150, 6}, {80, 80}, "icon_gem");
    menu->textPrice = MakeText(buy->gameObject(), "Price", AnchorPreset::MiddleRight, {-50, 8}, {100, 100},
                               "", 58, Color::white(), TextAnchor::MiddleLeft);
    menu->textPrice->bold = true;
    Outlined(menu->textPrice, 3);
    AnimatedButtonDelay* again = DialogButton(box, "Again", AnchorPreset::BottomCenter, {-200, 100},
                                              {370, 140}, "ui_button_orange", [menu] { menu->Again(); });
    Localize(ButtonLabel(again, "", 52), "Retry");
    AnimatedButtonDelay* map = DialogButton(box, "Map", AnchorPreset::BottomCenter, {200, 100}, {370, 140},
                                            "ui_button_red", [menu] { menu->BackToMap(); });
    Localize(ButtonLabel(map, "", 52), "MainMenu");
    return menu;
}

// Measures the frame for SetWatchVideoUI. The video block is 240 high, with 20 of spacing, so the
// small frame is 1500 - 260 = 1240 high. Without a window both sizes stay 0.
void MenuFailed::Awake() {
    if (!window) return;
    sizeBig = window->size();
    const float block = watchVideo ? watchVideo->GetComponent<RectTransform>()->size().y + 20 : 0;
    sizeSmall = {sizeBig.x, sizeBig.y - block};
}

void MenuFailed::OnShown() {
    LevelManager* lm = LevelManager::i();
    const bool testPlay = lm && lm->testPlaying();
    if (!testPlay) AnalyticsLevelFailed(lm ? lm->currentLevel : 0);
    // The level information, as the level menus' shared block shows it.
    if (lm) {
        if (textLevel) textLevel->text = MenuText("Level") + " " + std::to_string(lm->currentLevel);
        if (textScore) textScore->text = std::to_string(LevelManager::Score());
        if (textTargetDescription) textTargetDescription->text = lm->GetTargetDescription();
        if (TextTargetScore) TextTargetScore->text = LocalizedFormat("PointsForStar", lm->star1);
    }
    if (TextYouLose) TextYouLose->text = MenuText("YouLose");
    if (TextYourScore) TextYourScore->text = MenuText("YourScoreLose");
    if (lm && textBuyButton && textPrice) {
        textBuyButton->text = lm->limitType == LIMIT::TIME
                                  ? LocalizedFormat("GetExtraSecs", lm->ExtraFailedSecs)
                                  : LocalizedFormat("GetExtraMoves", lm->ExtraFailedMoves);
        textPrice->text = std::to_string(lm->FailedCost);
    }
    if (buyButton) {
        // A test play exchanges nothing of value: its continue is greyed, its video not offered.
        const bool spends = Settings::CanSave() && !testPlay;
        buyButton->interactable = spends;
        buyButton->SetGray(!spends);
    }
    ShowMissingGoals();
    SetWatchVideoUI();
    OnFinished();
}

// Turns a spent limit into GameOver. A stuck board can still have moves left, and then the status
// stays as it is. Once the status is GameOver, a second call changes nothing.
void MenuFailed::OnFinished() {
    LevelManager* lm = LevelManager::i();
    if (lm && lm->Limit <= 0 && lm->gameStatus() != GameState::GameOver)
        lm->SetGameStatus(GameState::GameOver);
}

void MenuFailed::SetWatchVideoUI() {
    LevelManager* lm = LevelManager::i();
    const bool offered = lm && !lm->cascade().noMatches() && !videoDisplayedOnce() && !lm->testPlaying();
    if (!offered) {
        if (window) window->SetSize(sizeSmall);
        if (watchVideo) watchVideo->SetActive(false);
        return;
    }
    if (window) window->SetSize(sizeBig);
    if (watchVideo) watchVideo->SetActive(true);
    videoDisplayedOnce() = true;
    const std::string caption = lm->limitType == LIMIT::TIME
                                    ? LocalizedFormat("GetExtraSecs", lm->ExtraFailedSecs)
                                    : LocalizedFormat("GetExtraMoves", lm->ExtraFailedMoves);
    if (video) {
        Ref<MenuFailed> self(this);
        video->Setup(caption, [self] {
            if (MenuFailed* m = self.get()) m->GoOnFailed();
        });
    } else if (textVideoButton) {
        textVideoButton->text = caption;
    }
}

void MenuFailed::ShowMissingGoals() {
    LevelManager* lm = LevelManager::i();
    if (!lm || !textMissing) return;
    if (textReason)
        textReason->text = lm->cascade().noMatches()      ? MenuText("NoMoreMatches")
                           : lm->limitType == LIMIT::TIME ? MenuText("OutOfTime")
                                                          : MenuText("OutOfMoves");
    std::string caption;
    switch (lm->target) {
        case Target::COLLECT:
        case Target::ITEMS:
            if (!GoalIconsOf(*lm, false).empty()) caption = MenuText("StillToCollect");
            break;
        case Target::BLOCKS:
            if (lm->TargetBlocks() > 0) caption = LocalizedFormat("BlocksLeft", lm->TargetBlocks());
            break;
        case Target::CAGES:
            if (lm->TargetCages > 0) caption = LocalizedFormat("CagesLeft", lm->TargetCages);
            break;
        case Target::BOMBS:
            if (lm->goalTracker().TargetBombs() < lm->bombsCollect)
                caption = LocalizedFormat("BombsLeft", lm->bombsCollect - lm->goalTracker().TargetBombs());
            break;
        case Target::SCORE:
            if (LevelManager::Score() < lm->GetScoresOfTargetStars())
                caption = LocalizedFormat("PointsNeeded",
                                          lm->GetScoresOfTargetStars() - LevelManager::Score());
            break;
    }
    // One icon per goal left, with how many were still missing.
    FillGoalIcons(missingIcons, GoalIconsOf(*lm, false), Color::RGBA8(0xc0, 0x30, 0x40, 150));
    if (textMissingCaption) textMissingCaption->text = caption;
    // Every goal but the score asks for a star's points too.
    std::string missing;
    if (lm->target != Target::SCORE && LevelManager::Score() < lm->star1)
        missing = LocalizedFormat("PointsNeeded", lm->star1 - LevelManager::Score());
    textMissing->text = missing;
}

void MenuFailed::BuyFailed() {
    LevelManager* lm = LevelManager::i();
    if (!lm || lm->testPlaying()) return;
    if (!Settings::CanSave()) {
        Log::Warning("failed menu: this copy of the game cannot save ({}); no gems are spent",
                     Settings::Store().backend().Problem());
        return;
    }
    if (InitScript::Gems() < lm->FailedCost) {
        // The gem shop stays over this menu; without one the notice says the balance is short.
        if (GameManager* gm = GameManager::i()) {
            if (gm->gemsShop)
                gm->BuyGems();
            else
                gm->ShowNotEnoughGems();
        }
        return;
    }
    // The gems and whatever the continue stores are saved in one step.
    SettingsTransaction exchange;
    if (InitScript* init = InitScript::Instance()) init->SpendGems(lm->FailedCost);
    GoOnFailed();
}

void MenuFailed::GoOnFailed() {
    LevelManager* lm = LevelManager::i();
    if (!lm) return;
    const bool time = lm->limitType == LIMIT::TIME;
    AnalyticsContinue(time, lm->currentLevel);
    // One second more than the stated extra seconds: the countdown takes one at its first tick.
    lm->AddMoves(time ? lm->ExtraFailedSecs + 1 : lm->ExtraFailedMoves);
    if (lm->target == Target::BOMBS) lm->RechargeBombs();
    if (GameMusic::current()) GameMusic::current()->PlayMusic();
    CloseMenu();
    lm->SetGameStatus(GameState::Playing);
    lm->RestartTimer();
}

void MenuFailed::Again() {
    GameManager* gm = GameManager::i();
    // Without a life and without a life shop to get one, another try cannot start: the
    // player goes back to the map, where the notice says when the next life comes (rather
    // than a closed menu over a lost board).
    if (InitScript::lifes() <= 0 && (!gm || !gm->liveShop) && !GameManager::TestPlaying()) {
        CloseMenu([] {
            if (LevelManager* lm = LevelManager::i()) lm->SetGameStatus(GameState::Map);
            if (GameManager* g = GameManager::i(); g && g->noLives) g->ShowMenu(g->noLives);
        });
        return;
    }
    CloseMenu([] {
        if (GameManager* g = GameManager::i())
            g->ShowInterstitial([] {
                if (GameManager* later = GameManager::i()) later->Again();
            });
    });
}

// Despite its name this leaves for the main menu; the back key takes the same path.
void MenuFailed::BackToMap() {
    CloseMenu();
    if (GameManager* gm = GameManager::i()) gm->BackToMain();
}

// Starts no level: it puts the level manager into the Map state.
void MenuFailed::Play() {
    if (LevelManager* lm = LevelManager::i()) lm->SetGameStatus(GameState::Map);
}

}  // namespace mirlobo
