#include "progress/init_script.h"

#include <algorithm>
#include <cmath>

#include "match/game_sounds.h"
#include "match/level_manager.h"
#include "match/level_menus.h"
#include "match/settings_keys.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/io/settings_store.h"
#include "platform/io/wall_clock.h"
#include "platform/ui/event_system.h"
#include "progress/levels_map.h"

namespace mirlobo {
namespace {

void PlayCash() {
    if (GameSounds::current()) GameSounds::current()->PlayClip("cash");
}

// A sum or a difference of balances, brought into [lo, hi] instead of overflowing.
int Saturated(long long v, int lo, int hi) {
    return static_cast<int>(std::clamp<long long>(v, lo, hi));
}

}  // namespace

void InitScript::Awake() {
    if (testDevice) SetLevelsStars(100, 1);
    // The frame rate is the backend's: the window follows the display, the headless clock
    // runs fixed frames, so there is nothing to ask for here.
    Instance() = this;
    PlayerProgress::current() = this;
    RestLifeTimer() = StoredRestLifeTimer();
    DateOfExit() = Settings::GetString(kDateOfExitKey, "");
    Gems() = Settings::GetIntInRange(kGemsKey, 0, kMaxGems);
    lifes() = Settings::GetIntInRange(kLifesKey, 0, kMaxLives);
    if (Settings::GetInt(kLaunchedKey) == 0) {
        lifes() = CapOfLife;
        Settings::SetInt(kLifesKey, lifes());
        Gems() = FirstGems;
        Settings::SetInt(kGemsKey, Gems());
        Settings::SetInt(kMusicSwitchKey, 1);
        Settings::SetInt(kSoundSwitchKey, 1);
        Settings::SetInt(kLaunchedKey, 1);
        Settings::Save();
    }
    // The settings button and the advert networks come with the screens that own them.
}

void InitScript::OnEnable() {
    // The subscription lives in a member so that OnDisable can end it; the lambda holds this and
    // must not stay subscribed beyond the component's use.
    levelSelected_ = Subscription(
        MapEvents::Get().LevelSelected,
        [this](LevelsMap* sender, const LevelReachedEventArgs& args) { OnLevelClicked(sender, args); });
}

void InitScript::OnDisable() {
    levelSelected_.Reset();
    // Here the timer is written even at 0 or below, so an older positive value does not stay in
    // the store. Pause and quit go through SaveLifeData, which leaves such a timer out.
    WriteLifeData(true);
}

void InitScript::Update() {
    if (!developerShortcut || !Input::GetKeyUp(KeyCode::U)) return;
    SetLevelsStars(100, 1);
    // The map on screen shows the opened levels at once.
    if (LevelsMap* map = LevelsMap::instance(); map && map->isActiveAndEnabled()) map->UpdateMapLevels();
}

void InitScript::OnDestroy() {
    // Each pointer is cleared only if it still refers to this object, so destroying an old
    // instance does not remove a newer one that has already registered.
    if (Instance() == this) Instance() = nullptr;
    if (PlayerProgress::current() == this) PlayerProgress::current() = nullptr;
}

void InitScript::OnApplicationPause(bool paused) {
    if (paused) SaveLifeData();
}

void InitScript::OnApplicationFocus(bool) {
    if (GameMusic::current()) GameMusic::current()->PlayMusic();
}

void InitScript::OnApplicationQuit() {
    SaveLifeData();
}

void InitScript::SetGems(int count) {
    Gems() = Saturated(count, 0, kMaxGems);
    Settings::SetInt(kGemsKey, Gems());
    Settings::Save();
}

void InitScript::AddGems(int count) {
    PlayCash();
    if (count == 0) count = rewardedGems;
    Gems() = Saturated(static_cast<long long>(Gems()) + count, 0, kMaxGems);
    Settings::SetInt(kGemsKey, Gems());
    Settings::Save();
}

void InitScript::SpendGems(int count) {
    PlayCash();
    // Down to 0 at most: a balance below 0 would be read as 0 at the next start anyway, so
    // a short balance spent by mistake takes what there is rather than leave a debt.
    Gems() = Saturated(static_cast<long long>(Gems()) - count, 0, kMaxGems);
    Settings::SetInt(kGemsKey, Gems());
    Settings::Save();
}

void InitScript::AddLife(int count) {
    lifes() = Saturated(std::min<long long>(static_cast<long long>(lifes()) + count, CapOfLife), 0,
                        kMaxLives);
    Settings::SetInt(kLifesKey, lifes());
    Settings::Save();
}

int InitScript::GetLife() {
    if (lifes() > CapOfLife) {
        lifes() = CapOfLife;
        Settings::SetInt(kLifesKey, lifes());
        Settings::Save();
    }
    return lifes();
}

void InitScript::SpendLife(int count) {
    if (lifes() < 1) return;
    lifes() = Saturated(static_cast<long long>(lifes()) - count, 0, kMaxLives);
    Settings::SetInt(kLifesKey, lifes());
    Settings::Save();
}

void InitScript::BuyBoost(BoostType boostType, int, int count) {
    Settings::SetInt(BoostKey(boostType), Saturated(count, 0, kMaxBoostStock));
    Settings::Save();
}

void InitScript::SpendBoost(BoostType boostType) {
    // A stock of 0 stays 0 (no -1 that would read as 0 at the next start): callers check the
    // stock first, and one that did not spends nothing.
    Settings::SetInt(BoostKey(boostType), std::max(0, BoostStock(boostType) - 1));
    Settings::Save();
}

int InitScript::BoostStock(BoostType boostType) const {
    return Settings::GetIntInRange(BoostKey(boostType), 0, kMaxBoostStock);
}

std::string InitScript::GetLevelKey(int number) {
    return LevelStarsKey(number);
}

void InitScript::SaveLevelStarsCount(int level, int starsCount) {
    // Leaving out the flush lets SetLevelsStars write a hundred keys without a hundred saves. The
    // values are flushed with the next Settings::Save().
    Settings::SetInt(GetLevelKey(level), starsCount);
}

void InitScript::SetLevelsStars(int levelCount, int stars) {
    for (int n = 1; n <= levelCount; ++n) SaveLevelStarsCount(n, stars);
}

void InitScript::PurchaseSucceded() {
    AddGems(waitedPurchaseGems());
    waitedPurchaseGems() = 0;
}

void InitScript::OnLevelClicked(LevelsMap*, const LevelReachedEventArgs& args) {
    EventSystem* events = EventSystem::current();
    if (!events || !events->inputEnabled()) return;
    LevelMenus* menus = LevelMenus::current();
    if (menus && menus->LevelChoiceBlocked()) return;
    // The number must be stored before the steps below: LoadLevel takes no argument, and
    // LevelDetails::Show looks up the best score by this key.
    Settings::SetInt(kOpenLevelKey, args.Number);
    Settings::Save();
    LevelManager::MenuPlayEvent();
    // Reads the chosen level's text into the board controller's fields (nothing is built or
    // shown), so the pre-level menu shows its goal; a level that does not read is logged there.
    if (LevelManager::i()) LevelManager::i()->LoadLevel();
    openLevel() = args.Number;
    // Looked up again because the event and the level loading above have run since the first
    // lookup.
    if (LevelMenus::current()) LevelMenus::current()->ShowPreLevelMenu();
}

float InitScript::StoredRestLifeTimer() const {
    const float stored = Settings::GetFloat(kRestLifeTimerKey);
    // Below 0 is where the clock goes while the lives are full, and the game stores it so
    // itself: a full interval begins at the first tick, as from 0.
    if (stored <= 0) return 0;
    const float interval = RestLifeInterval();
    if (stored <= interval) return stored;
    // Beyond the interval (infinity included) the clock would take longer than a life does,
    // and no life would ever come back; NaN is no time at all.
    const float read = std::isnan(stored) ? 0 : interval;
    Log::Warning("settings key \"{}\": the stored {} is out of its range (0 to {} seconds); read as {}",
                 kRestLifeTimerKey, stored, interval, read);
    Settings::SetFloat(kRestLifeTimerKey, read);
    return read;
}

void InitScript::SaveLifeData() {
    WriteLifeData(false);
}

void InitScript::WriteLifeData(bool timerEvenWhenZero) {
    // A timer at 0 or below is left out, so that a restart begins a full interval.
    if (timerEvenWhenZero || RestLifeTimer() > 0) Settings::SetFloat(kRestLifeTimerKey, RestLifeTimer());
    Settings::SetInt(kLifesKey, lifes());
    // The time goes straight to the store. The static DateOfExit is left as it is; MarkDeparture
    // is what changes it.
    Settings::SetString(kDateOfExitKey, NowText());
    Settings::Save();
}

namespace {
bool CountedState(GameState s) {
    switch (s) {
        case GameState::GameOver:
        case GameState::Pause:
        case GameState::Playing:
        case GameState::PrepareGame:
        case GameState::PreWinAnimations:
        case GameState::RegenLevel:
        case GameState::Win:
            return true;
        default:
            return false;
    }
}

// Without a LevelManager the state just entered stands in for the current one.
GameState CurrentState(GameState entered) {
    const LevelManager* lm = LevelManager::i();
    return lm ? lm->gameStatus() : entered;
}
}  // namespace

void InitScript::CheckAdsEvents(GameState state) {
    // Taken by reference, since calls has to keep counting in the stored rule from one state
    // change to the next.
    for (AdEvents& e : adsEvents) {
        if (e.gameEvent != state) continue;
        // The rule is matched on the state passed in, but whether it is counted depends on the
        // state the LevelManager reports now, and the two can differ. With everyLevel 3 a counted
        // rule acts on entries 3, 6, 9 and so on.
        if (CountedState(CurrentState(state))) {
            ++e.calls;
            // A rule of less than 1 would divide by zero: it acts on every entry.
            if (e.calls % std::max(1, e.everyLevel) == 0) ShowAdByType(e.adType);
        } else {
            ShowAdByType(e.adType);
        }
    }
}

void InitScript::ShowAdByType(AdType adType) {
    switch (adType) {
        case AdType::PrimaryInterstitial:
            break;
        case AdType::SecondaryInterstitial:
            ShowAds(true);
            break;
        case AdType::VideoAdvert:
            ShowVideo();
            break;
    }
}

void InitScript::ShowVideo() {
    Log::Info("ShowVideo");
}

void InitScript::ShowAds(bool flag) {
    if (!flag) return;
    Log::Info("second advert network: interstitial at game state {}", Name(CurrentState(GameState::Map)));
}

void InitScript::ShowRate() {
    if (rate) rate->SetActive(true);
}

void InitScript::CheckRewardedAds() {
    if (currentReward != RewardedAdsType::GetLifes) return;
    if (LevelMenus* menus = LevelMenus::current()) menus->ShowRewardIcon(1);
}

std::string InitScript::NowText() {
    return FormatLocalIso(WallClock::Now());
}

}  // namespace mirlobo
