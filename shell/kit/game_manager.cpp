/*
 * Opens and closes the level's dialogs and turns menu choices into game state changes. Awake
 * publishes the object through i() and LevelMenus::current(), and OnDestroy withdraws it. Showing
 * a menu means activating its object, while state changes go to the level manager and do nothing
 * when there is none. A test play skips the life check, the adverts and the main menu.
 */
#include "shell/kit/game_manager.h"

#include "match/level_manager.h"
#include "platform/core/engine.h"
#include "progress/init_script.h"
#include "shell/audio/sound_base.h"
#include "shell/kit/app_service.h"
#include "shell/kit/popup_text.h"
#include "shell/kit/popup_window.h"

namespace mirlobo {

// The canvas children start hidden because DialogShown takes an active one for an open dialog.
void GameManager::Awake() {
    i() = this;
    LevelMenus::current() = this;
    if (canvasGlobal)
        for (auto& child : canvasGlobal->children()) child->SetActive(false);
}

void GameManager::Start() {
    if (startHelp) startHelp();
}

// Each slot is cleared only while it still holds this object, so another manager that has
// registered since keeps its place.
void GameManager::OnDestroy() {
    if (i() == this) i() = nullptr;
    if (LevelMenus::current() == this) LevelMenus::current() = nullptr;
}

void GameManager::SetSettings(bool state) {
    if (AppService* app = AppService::current()) app->SetSettings(state);
}

void GameManager::ShowMenu(GameObject* menu) {
    if (menu) menu->SetActive(true);
}

namespace {
void Play(std::string_view clip, int variant = 0) {
    if (SoundBase* s = SoundBase::i()) s->PlayClip(clip, variant);
}
void SetState(GameState s) {
    if (LevelManager* lm = LevelManager::i()) lm->SetGameStatus(s);
}
// Without a level manager the state reads as Map, so BackToMenu has nothing to change.
GameState State() {
    LevelManager* lm = LevelManager::i();
    return lm ? lm->GameStatus : GameState::Map;
}
}  // namespace

void GameManager::BuyGems() {
    Play("click");
    ShowMenu(gemsShop);
}

void GameManager::BuyLifeShop() {
    Play("buttonLight");
    // At the cap of lives nothing opens, though the click has already sounded.
    const InitScript* init = InitScript::Instance();
    // Until the scene has a life shop, the notice that says when the next life comes.
    if (init && InitScript::lifes() < init->CapOfLife) ShowMenu(liveShop ? liveShop : noLives);
}

void GameManager::CloseMenu(GameObject* panel) {
    Play("click");
    // Only a pause in the game scene moves on to WaitAfterClose; a panel closed in another state
    // leaves that state alone.
    if (Engine::Get().activeSceneName() == "game" && State() == GameState::Pause)
        SetState(GameState::WaitAfterClose);
    Play("swish", 1);
    if (panel) panel->SetActive(false);
}

void GameManager::BackToMap() {
    SetState(GameState::GameOver);
}

void GameManager::BackToMenu() {
    if (State() != GameState::Map) SetState(GameState::Map);
}

void GameManager::BackToMain() {
    // A test play's level is left for what started it, not for the main menu.
    if (TestPlaying()) {
        BackToMenu();
        return;
    }
    if (AppService* app = AppService::current())
        app->LoadMain();
    else
        Engine::Get().LoadScene(kMainScene);
}

// With no lives left the state stays as it is and the life shop is offered instead.
void GameManager::Again() {
    if (InitScript::lifes() <= 0 && !TestPlaying()) {
        BuyLifeShop();
        return;
    }
    SetState(GameState::PrepareGame);
}

// Without a service, or in a test play, the callback runs at once, so the caller's next step still
// follows.
void GameManager::ShowInterstitial(std::function<void()> then) {
    if (AppService* app = AppService::current(); app && !TestPlaying()) {
        app->ShowInterstitial(std::move(then));
        return;
    }
    if (then) then();
}

bool GameManager::TestPlaying() {
    const LevelManager* lm = LevelManager::i();
    return lm && lm->testPlaying();
}

bool GameManager::LevelChoiceBlocked() const {
    for (GameObject* menu : {menuPlay, gemsShop, liveShop, noLives, boostShop, notEnoughGems})
        if (menu && menu->activeInHierarchy()) return true;
    return false;
}

bool GameManager::DialogShown() const {
    if (!PopupWindow::Shown().empty() || PopupWindow::OverlayShown() || PopupWindow::BackKeyTaken())
        return true;
    if (canvasGlobal)
        for (const auto& child : canvasGlobal->children())
            if (child->activeSelf()) return true;
    return false;
}

void GameManager::ShowPauseMenu() {
    if (!menuPause) return;
    // The release that opened the menu is not also the one that closes it.
    PopupWindow::TakeBackKey();
    ShowMenu(menuPause);
}

// The life check here applies only when there is no play menu: 0 lives shows the notice, 1 or more
// prepares the game directly.
void GameManager::ShowPreLevelMenu() {
    if (menuPlay) {
        ShowMenu(menuPlay);
        return;
    }
    if (InitScript::lifes() < 1) {
        ShowMenu(noLives);
        return;
    }
    if (LevelManager* lm = LevelManager::i()) lm->SetGameStatus(GameState::PrepareGame);
}

void GameManager::ResetContinueVideo() {
    if (resetContinueVideo) resetContinueVideo();
}

void GameManager::ShowRewardIcon(int sprite) {
    GameObject* reward = canvasGlobal ? canvasGlobal->FindChild("Reward") : nullptr;
    RewardIcon* icon = reward ? reward->GetComponent<RewardIcon>() : nullptr;
    if (!icon) return;
    // The picture is set before the object is activated, so the reward never appears with the
    // previous one.
    icon->SetIconSprite(sprite);
    ShowMenu(reward);
}

void GameManager::ShowPreFailedBanner() {
    if (canvasGlobal)
        if (GameObject* pf = canvasGlobal->FindChild("PreFailed")) pf->SetActive(true);
}

}  // namespace mirlobo
