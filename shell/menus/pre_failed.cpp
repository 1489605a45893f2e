/*
 * Builds the banner with two goal lines and a gem continue, and holds the handlers of the older
 * banners. Build lays out a hidden object tree; activating it runs OnEnable, which reads the
 * level's cost and limit and lets SetTargets choose the marks. The player's press then decides:
 * Buy passes the purchase to MenuFailed, Close moves the game to GameOver. AnimationManager shares
 * no state with PreFailed; several of its handlers go by the name of the object that carries them,
 * so renaming that object changes what they do.
 */
#include "shell/menus/pre_failed.h"

#include "match/level_manager.h"
#include "platform/anim/animator.h"
#include "platform/io/settings_store.h"
#include "platform/ui/ui_builder.h"
#include "progress/init_script.h"
#include "shell/audio/sound_base.h"
#include "shell/kit/game_manager.h"
#include "shell/kit/menu_texts.h"
#include "shell/menus/menu_failed.h"

namespace mirlobo {

namespace {
void PlayClip(std::string_view clip, int variant = 0) {
    if (SoundBase* s = SoundBase::i()) s->PlayClip(clip, variant);
}
void Show(GameObject* root, std::string_view path, bool show) {
    if (GameObject* go = root->FindChild(path)) go->SetActive(show);
}
}  // namespace

PreFailed* PreFailed::Build(GameObject* canvasRoot) {
    RectTransform* root = MakeRect(canvasRoot, "PreFailed", AnchorPreset::Stretch, {0, 0}, {0, 0});
    GameObject* go = root->gameObject();
    // Hidden before the component is added, so that OnEnable does not run while the texts and
    // pictures it fills are still unbuilt.
    go->SetActive(false);
    auto* banner = go->AddComponent<PreFailed>();
    MakeImage(go, "Dim", AnchorPreset::Stretch, {0, 0}, {0, 0}, "", Color(0, 0, 0, 0.4f));
    Image* band = MakeImage(go, "Banner", AnchorPreset::Center, {0, 200}, {1000, 520}, "ui_banner");
    band->raycastTarget = false;
    GameObject* targets =
        MakeRect(band->gameObject(), "Targets", AnchorPreset::Center, {0, 0}, {900, 400})->gameObject();
    const std::string_view lines[2] = {TextKey("PreFailedGoal"), TextKey("PreFailedStar")};
    for (int k = 0; k < 2; ++k) {
        const float y = 70.f - 140.f * static_cast<float>(k);
        Text* t = MakeText(targets, "Target" + std::to_string(k + 1), AnchorPreset::Center, {-60, y},
                           {600, 110}, "", 54);
        Localize(t, lines[k]);
        t->bold = true;
        for (const char* mark : {"TargetCheck", "TargetUnCheck"}) {
            // Index 6 is the letter after "Target": 'C' in TargetCheck, 'U' in TargetUnCheck. Both
            // marks share one place; SetLine finds them by these names plus the line number and
            // shows one of the two.
            const bool check = mark[6] == 'C';
            Image* img = MakeImage(targets, mark + std::to_string(k + 1), AnchorPreset::Center, {330, y},
                                   {110, 110}, check ? "ui_check" : "icon_close");
            img->raycastTarget = false;
        }
    }
    Button* buy = MakeButton(go, "Buy", AnchorPreset::Center, {0, -220}, {560, 170}, "ui_button_green",
                             [banner] { banner->Buy(); });
    banner->buyButton = MakeImage(buy->gameObject(), "Icon", AnchorPreset::MiddleLeft, {70, 6}, {100, 100},
                                  "");
    banner->buyButton->raycastTarget = false;
    MakeImage(buy->gameObject(), "Gem", AnchorPreset::Center, {40, 6}, {90, 90}, "icon_gem")->raycastTarget =
        false;
    Text* price = MakeText(buy->gameObject(), "Price", AnchorPreset::MiddleRight, {-60, 8}, {150, 110}, "",
                           64);
    price->bold = true;
    MakeButton(go, "GiveUp", AnchorPreset::Center, {0, -420}, {400, 140}, "ui_button_red",
               [banner] { banner->Close(); });
    Localize(MakeText(go->FindChild("GiveUp"), "Text", AnchorPreset::Stretch, {0, 8}, {0, 0}, "", 54),
             "GiveUp")
        ->bold = true;
    return banner;
}

// Refreshes the banner at each showing, since cost, limit type and progress may differ from the
// last one. Without a level manager it keeps what it had.
void PreFailed::OnEnable() {
    LevelManager* lm = LevelManager::i();
    if (!lm) return;
    FailedCost = lm->FailedCost;
    if (GameObject* p = gameObject()->FindChild("Buy/Price"))
        if (auto* t = p->GetComponent<Text>()) t->text = std::to_string(FailedCost);
    if (buyButton) buyButton->sprite = buyButtons[lm->limitType == LIMIT::TIME ? 1 : 0];
    if (!lm->enableInApps) Show(gameObject(), "Buy", false);
    SetTargets();
}

void PreFailed::SetLine(int line, bool done) {
    const std::string n = std::to_string(line);
    Show(gameObject(), "Banner/Targets/TargetCheck" + n, done);
    Show(gameObject(), "Banner/Targets/TargetUnCheck" + n, !done);
}

void PreFailed::SetTargets() {
    LevelManager* lm = LevelManager::i();
    if (!lm) return;
    SetLine(2, LevelManager::Score() >= lm->star1);
    switch (lm->target) {
        case Target::BLOCKS:
            SetLine(1, lm->TargetBlocks() < 1);
            break;
        case Target::COLLECT:
        case Target::ITEMS: {
            bool done = true;
            // A count is what is still to collect, so one entry of 1 or more makes the line a
            // cross: with two ingredients at 0 and 3, k = 1 clears done. The second bound keeps
            // the index inside ingrTarget when NumIngredients is larger; with no entry to look at,
            // the goal counts as done.
            for (int k = 0; k < lm->NumIngredients && k < static_cast<int>(lm->ingrTarget.size()); ++k)
                if (lm->ingrTarget[k].count >= 1) {
                    done = false;
                    break;
                }
            SetLine(1, done);
            break;
        }
        case Target::SCORE:
            SetLine(1, LevelManager::Score() >= lm->GetScoresOfTargetStars());
            break;
        case Target::CAGES:
        case Target::BOMBS:
            break;
    }
}

void PreFailed::Buy() {
    LevelManager* lm = LevelManager::i();
    GameManager* gm = GameManager::i();
    MenuFailed* menu = gm && gm->menuFailed ? gm->menuFailed->GetComponent<MenuFailed>() : nullptr;
    if (!lm || !menu) return;
    // Read before BuyFailed, which may change the balance: with 15 gems and a cost of 12, a test
    // after the spending would see 3 and leave a paid banner standing. Short of gems, BuyFailed
    // still runs and the banner stays.
    const bool paid = InitScript::Gems() >= lm->FailedCost;
    menu->BuyFailed();
    if (paid) gameObject()->SetActive(false);
}

void PreFailed::Close() {
    PlayClip("click");
    gameObject()->SetActive(false);
    // The banner stands before the failed menu; without a continue that menu comes.
    if (LevelManager* lm = LevelManager::i()) lm->SetGameStatus(GameState::GameOver);
}

void AnimationManager::Play() {
    PlayClip("click");
    if (gameObject()->name != "MenuPreGameOver") return;
    if (!Settings::CanSave()) return;  // a copy that cannot save spends nothing
    if (InitScript::Gems() >= kPreGameOverCost) {
        // Lives to the end of this block, so the spending and the status change both fall inside
        // it; a narrower scope would split them.
        SettingsTransaction exchange;  // the gems and what the game goes on to store, in one step
        if (InitScript* init = InitScript::Instance()) init->SpendGems(kPreGameOverCost);
        if (LevelManager* lm = LevelManager::i()) lm->SetGameStatus(GameState::WaitAfterClose);
        gameObject()->SetActive(false);
    } else if (GameManager* gm = GameManager::i()) {
        gm->BuyGems();
    }
}

void AnimationManager::CloseMenu() {
    // The game-over menu is asked for before this object is closed; under other names the close is
    // all that happens.
    if (gameObject()->name == "MenuPreGameOver") ShowGameOver();
    if (GameManager* gm = GameManager::i()) gm->CloseMenu(gameObject());
}

void AnimationManager::ShowGameOver() {
    gameObject()->SetActive(false);
    PlayClip("gameOver", 1);
    if (GameManager* gm = GameManager::i()) gm->ShowMenu(gm->menuGameOver);
}

void AnimationManager::WaitForGiveUp() {
    if (gameObject()->name != "MenuFailed") return;
    if (auto* a = GetComponent<Animator>()) a->speed = 0;  // the "bannerFailed" animation holds
}

// Ends the hold of WaitForGiveUp: speed 1 lets the animation run on from where it stopped. Unlike
// there, the object's name is not checked.
void AnimationManager::GiveUp() {
    if (auto* a = GetComponent<Animator>()) a->speed = 1;
}

void AnimationManager::PlayTutorial() {
    PlayClip("click");
    if (LevelManager* lm = LevelManager::i()) lm->SetGameStatus(GameState::Playing);
}

}  // namespace mirlobo
