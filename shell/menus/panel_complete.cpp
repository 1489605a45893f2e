#include "shell/menus/panel_complete.h"

#include <algorithm>

#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/anim/tween.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/services/analytics.h"
#include "platform/ui/focus.h"
#include "progress/levels_map.h"
#include "shell/audio/sound_base.h"
#include "shell/kit/fireworks.h"
#include "shell/kit/game_manager.h"
#include "shell/kit/menu_texts.h"
#include "shell/kit/menu_ui.h"
#include "shell/map/map_scene.h"

namespace mirlobo {

// Counting 500 a frame took about 7 s for a score of 200,000 (and longer for more), with
// the player waiting on the menu: beyond kScoreCountFrames steps of 500 the step becomes
// the next multiple of 500 that reaches the score in that many frames.
int ScoreCountStep(int score) {
    // Up to 500 x 90 = 45,000 points the plain step is enough; 45,000 itself takes exactly 90
    // steps.
    if (score <= kScoreCountStep * kScoreCountFrames) return kScoreCountStep;
    // Both divisions round up. For 200,000 points the first gives 2,223 a frame and the second
    // lifts it to 2,500, so the count takes 80 steps; 45,001 gives 501, then 1,000. The sum is
    // done in long long because adding 89 to a score near the int limit would overflow.
    const long long perFrame = (static_cast<long long>(score) + kScoreCountFrames - 1) / kScoreCountFrames;
    return static_cast<int>((perFrame + kScoreCountStep - 1) / kScoreCountStep * kScoreCountStep);
}

namespace {

// A text field that is still null is skipped, so the menus can be shown with some of their texts
// unset.
void SetText(Text* t, std::string_view key) {
    if (t) t->text = MenuText(key);
}

// The map's own level list decides when a map exists; CountLevels stands in for it otherwise.
int MapLevels() {
    if (LevelsMap* map = LevelsMap::instance()) return static_cast<int>(map->GetMapLevels().size());
    return CountLevels();
}

}  // namespace

PanelComplete* PanelComplete::Build(GameObject* canvasRoot) {
    const DialogFrame f = MakeDialog(canvasRoot, "MenuComplete", {0, 40}, {900, 1320});
    // Made before the panel's component wakes, so that it is its own from the start. The
    // box's first child: the bursts are drawn over the box and under its texts, stars and
    // buttons.
    GameObject* fw = MakeRect(f.box, "Fireworks", AnchorPreset::Stretch, {0, 0}, {0, 0})->gameObject();
    fw->SetActive(false);
    auto* menu = f.root->AddComponent<PanelComplete>();
    instance() = menu;
    menu->levelDetails = f.root->AddComponent<LevelDetails>();
    menu->fireworks = fw->AddComponent<Fireworks>();
    GameObject* box = f.box;
    using menu_ui::kInk;
    menu->textCompleateHeader = MakeHeader(box, "TextCompleteHeader", AnchorPreset::TopCenter, {0, -80},
                                           {760, 120}, "", 80);
    // Above the raised middle star, not on its points.
    menu->levelDetails->textLevel = MakeCaption(box, "TextLevel", AnchorPreset::TopCenter, {0, -235},
                                                {700, 80}, "", 54, kInk);
    for (int k = 0; k < 3; ++k) {
        const Vec2 pos{-240.f + 240.f * static_cast<float>(k), k == 1 ? 250.f : 215.f};
        Image* slot = MakeImage(box, "StarSlot" + std::to_string(k + 1), AnchorPreset::Center, pos,
                                {200, 200}, "icon_star_empty");
        slot->raycastTarget = false;
        Image* star = MakeImage(box, "Star" + std::to_string(k + 1), AnchorPreset::Center, pos, {200, 200},
                                "icon_star");
        star->raycastTarget = false;
        menu->stars[static_cast<size_t>(k)] = star->gameObject();
    }
    menu->textYourScore = MakeCaption(box, "TextYourScore", AnchorPreset::Center, {0, 40}, {700, 70}, "", 48,
                                      kInk);
    Text* score = MakeHeader(box, "TextScore", AnchorPreset::Center, {0, -55}, {700, 120}, "0", 96);
    menu->levelDetails->textScore = score;
    menu->levelDetails->textBestScore = MakeCaption(box, "TextBestScore", AnchorPreset::Center, {0, -160},
                                                    {700, 64}, "", 40, kInk, false);
    AnimatedButtonDelay* next = MakeDelayButton(box, "Next", AnchorPreset::BottomCenter, {0, 270}, {540, 170},
                                                "ui_button_green", MenuText("ButtonNext"),
                                                [menu] { menu->NextLevel(); });
    next->soundType = SoundType::ButtonLight;
    next->gameObject()->AddComponent<FocusFirst>();
    Localize(ButtonCaption(next), "ButtonNext");
    Localize(ButtonCaption(MakeDelayButton(box, "Replay", AnchorPreset::BottomCenter, {-200, 90}, {360, 150},
                                           "ui_button_orange", "", [menu] { menu->Replay(); })),
             "ButtonReplay");
    Localize(ButtonCaption(MakeDelayButton(box, "MainMenu", AnchorPreset::BottomCenter, {200, 90}, {360, 150},
                                           "ui_button_blue", "", [menu] { menu->BackToMenu(); })),
             "ButtonMenu");
    return menu;
}

// TryCurrent and Find allow for a panel that is destroyed when there is no context or no slot. The
// comparison leaves the slot alone when a later Build has already put another panel in it.
PanelComplete::~PanelComplete() {
    // A panel never shown never wakes, so the slot is cleared here rather than on OnDestroy.
    if (Context* c = Context::TryCurrent())
        if (auto* slot = c->Find<InstanceSlot<PanelComplete>>(); slot && slot->instance == this)
            slot->instance = nullptr;
}

void PanelComplete::OnShown() {
    if (LevelManager* lm = LevelManager::i(); lm && !lm->testPlaying())
        Analytics::LogEvent(
            {"gameplay", "level end", "level complete", lm->currentLevel, LevelManager::Score()});
    if (levelDetails) levelDetails->Show();
    // The count-up starts from 0 a quarter second later; the score shown until then would
    // flash the end of the count before it.
    if (levelDetails && levelDetails->textScore) levelDetails->textScore->text = "0";
    // A best score that this win set (or matched) is not shown beside a count that has not
    // reached it yet ("Your score 0" over "Best score: 460"): the line appears when the count
    // ends on the score. A higher best from before stands from the first frame.
    heldBest_.clear();
    if (levelDetails && levelDetails->textBestScore) {
        const int best = Settings::GetInt(LevelScoreKey(Settings::GetInt(kOpenLevelKey, 0)), 0);
        if (best <= LevelManager::Score()) {
            heldBest_ = levelDetails->textBestScore->text;
            levelDetails->textBestScore->text.clear();
        }
    }
    SetText(textCompleateHeader, "CompleteHeader");
    SetText(textYourScore, "YourScore");
    for (size_t k = 1; k < stars.size(); ++k)
        if (stars[k]) stars[k]->SetActive(false);
    if (fireworks) fireworks->gameObject()->SetActive(false);
    StartCoroutine(StarsRoutine());
    StartCoroutine(ScoreRoutine());
}

Routine PanelComplete::StarsRoutine() {
    co_await WaitForSeconds(kWait);
    const LevelManager* lm = LevelManager::i();
    const int won = lm ? std::min(lm->goalTracker().stars(), static_cast<int>(stars.size())) : 0;
    for (int i = 0; i < won; ++i) {
        if (GameObject* star = stars[static_cast<size_t>(i)]) {
            star->SetActive(true);
            star->transform().localScale = {0.3f, 0.3f, 1};
            Tweens::Scale(star->transform(), 1.f, 0.3f).SetEase(Ease::OutBack);
        }
        co_await WaitForSeconds(kWait);
        if (SoundBase* s = SoundBase::i()) s->PlayClip("star", i);
        co_await WaitForSeconds(kWait);
    }
    if (fireworks) fireworks->gameObject()->SetActive(true);
}

Routine PanelComplete::ScoreRoutine() {
    co_await WaitForSeconds(kWait);
    const int score = LevelManager::Score();
    Text* shown = levelDetails ? levelDetails->textScore.get() : nullptr;
    const long long step = ScoreCountStep(score);
    for (long long v = 0;; v += step) {
        if (v > score) {
            if (shown) shown->text = std::to_string(score);
            if (!heldBest_.empty() && levelDetails && levelDetails->textBestScore)
                levelDetails->textBestScore->text = heldBest_;
            co_return;
        }
        if (shown) shown->text = std::to_string(v);
        co_await NextFrame();
    }
}

// The fireworks go out at once; the window itself is hidden only after the base's closing delay.
void PanelComplete::CloseMenu(std::function<void()> onClosed) {
    if (fireworks) fireworks->gameObject()->SetActive(false);
    PopupWindow::CloseMenu(std::move(onClosed));
}

void PanelComplete::NextLevel() {
    CloseMenu();
    LevelManager* lm = LevelManager::i();
    if (!lm) return;
    const int won = lm->currentLevel;
    const bool testPlay = lm->testPlaying();
    lm->SetGameStatus(GameState::Map);
    // A test play's next step is what started it (entering Map ended it): no map progress.
    if (testPlay) return;
    // The map puts the avatar on the last open level; when this win opened it, the avatar
    // starts on the level just won and walks there.
    if (LevelsMap* map = LevelsMap::instance()) {
        const int last = map->GetLastestReachedLevel();
        if (last > won && map->GetLevel(won)) {
            map->TeleportToLevelInternal(won, true);
            map->WalkToLevelInternal(last);
        }
    }
    GameManager* gm = GameManager::i();
    if (Settings::GetInt(kOpenLevelKey, 0) + 1 <= MapLevels()) {
        Settings::SetInt(kOpenLevelKey, won + 1);
        Settings::Save();
        auto showMenu = [] {
            if (GameManager* g = GameManager::i()) g->ShowMenuPlay();
        };
        if (gm)
            gm->ShowInterstitial(showMenu);
        else
            showMenu();
        return;
    }
    // The last level of the map is won: the end-of-game screen.
    GameObject* parent = gm ? gm->canvasGlobal : nullptr;
    if (GameObject* go = Resources::Instantiate(prefabs::kCongratulations, parent)) {
        go->transform().localScale = {1, 1, 1};
        go->transform().localPosition = {0, 0, 0};
        go->SetActive(true);
    }
}

// Like BackToMenu below, hands over to the game manager without waiting for the window to be
// hidden.
void PanelComplete::Replay() {
    CloseMenu();
    if (GameManager* gm = GameManager::i()) gm->Again();
}

void PanelComplete::BackToMenu() {
    CloseMenu();
    if (GameManager* gm = GameManager::i()) gm->BackToMain();
}

// ---- congratulations ----

void MenuCongratulations::OnShown() {
    // The texts are looked up at every showing, which is why most captions can be built empty.
    SetText(textHeader, "GameCompleteHeader");
    SetText(textCongratz, "GameCompleteCongratz");
    SetText(textMessage, "GameCompleteMessage");
    SetText(textButtonOk, "ButtonOk");
    SetText(textMoreLevels, "GameCompleteMore");
}

namespace {

GameObject* MakeCongratulations(GameObject* parent) {
    const DialogFrame f = MakeDialog(parent, "MenuCongratulations", {0, 40}, {900, 1100});
    auto* menu = f.root->AddComponent<MenuCongratulations>();
    using menu_ui::kInk;
    menu->textHeader = MakeHeader(f.box, "TextHeader", AnchorPreset::TopCenter, {0, -80}, {760, 120}, "", 84);
    // Star, lines and button one under the other (each placed by its top edge), none over the next.
    Image* star = MakeImage(f.box, "Star", AnchorPreset::TopCenter, {0, -215}, {190, 190}, "icon_star");
    star->raycastTarget = false;
    menu->textCongratz = MakeCaption(f.box, "TextCongratz", AnchorPreset::TopCenter, {0, -420}, {780, 80}, "",
                                     56, kInk);
    menu->textMessage = MakeCaption(f.box, "TextMessage", AnchorPreset::TopCenter, {0, -510}, {780, 210}, "",
                                    42, kInk, false);
    menu->textMoreLevels = MakeCaption(f.box, "TextMoreLevels", AnchorPreset::TopCenter, {0, -730}, {780, 70},
                                       "", 42, kInk, false);
    AnimatedButtonDelay* ok = MakeDelayButton(
        f.box, "Ok", AnchorPreset::BottomCenter, {0, 110}, {420, 160}, "ui_button_green",
        MenuText("ButtonOk"), [menu] { menu->CloseButton(); }, AnimatedButtonDelay::kDismissDelay);
    menu->textButtonOk = ButtonCaption(ok);
    return f.root;
}

}  // namespace

void RegisterMenuPrefabs() {
    Resources::Register(std::string(prefabs::kCongratulations), MakeCongratulations);
    RegisterFireworkPrefab();
}

// ---- goal reached ----

namespace {
// Pops in when shown: the level is won, the bonus follows.
class PreCompleteBanner : public Component {
  public:
    Text* text = nullptr;
    // Runs at every activation, so the banner pops up from a fifth of its size each time it is
    // shown.
    void OnEnable() override {
        if (text) text->text = MenuText("PreComplete");
        transform().localScale = {0.2f, 0.2f, 1};
        Tweens::Scale(transform(), 1.f, 0.4f).SetEase(Ease::OutBack);
    }
};
}  // namespace

GameObject* BuildPreCompleteBanner(GameObject* canvasRoot) {
    Image* banner = MakeImage(canvasRoot, "PanelPreComplete", AnchorPreset::Center, {0, 200}, {900, 220},
                              "ui_banner");
    banner->raycastTarget = false;
    GameObject* go = banner->gameObject();
    // Switched off before the component is added, so OnEnable first runs when the banner is shown,
    // and by then its text is set.
    go->SetActive(false);
    auto* c = go->AddComponent<PreCompleteBanner>();
    Image* star = MakeImage(go, "Star", AnchorPreset::Center, {-330, 0}, {150, 150}, "icon_star");
    star->raycastTarget = false;
    c->text = MakeHeader(go, "Text", AnchorPreset::Center, {90, 0}, {620, 130}, "", 84);
    return go;
}

}  // namespace mirlobo
