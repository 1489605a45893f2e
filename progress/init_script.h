#pragma once
// The player-state component of the game scene, reachable through InitScript::Instance(): the
// single owner of the player's economy (gems, lives, boost stocks, the stars of the levels,
// the level to play next). The balances are kept for the whole run of a game, so every screen
// reads them directly (InitScript::Gems(), InitScript::lifes() ...); whatever must survive a
// restart goes to the settings store (match/settings_keys.h names the keys).
#include <string>
#include <vector>

#include "board/level_data.h"
#include "board/types.h"
#include "match/player_progress.h"
#include "platform/core/context.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "progress/map_events.h"

namespace mirlobo {

class InitScript;

// One advert rule: on entering gameEvent, adType is acted on (for the counted states, on every
// everyLevel-th entry only).
struct AdEvents {
    GameState gameEvent = GameState::Map;
    AdType adType = AdType::PrimaryInterstitial;
    int everyLevel = 1;  // at least 1
    int calls = 0;       // entries counted so far (not stored)
};

// The player state kept for the whole run: the static reference and the balances. One per
// context.
struct InitScriptStatics {
    InitScript* Instance = nullptr;
    int Gems = 0;
    int lifes = 0;
    int openLevel = 0;
    int waitedPurchaseGems = 0;
    float RestLifeTimer = 0;
    std::string DateOfExit;
};

class InitScript : public Component, public PlayerProgress {
  public:
    static InitScriptStatics& Statics() { return Context::Current().Get<InitScriptStatics>(); }
    // The instance of the game scene; set when it is created.
    static InitScript*& Instance() { return Statics().Instance; }
    // Gem balance (mirror of "Gems").
    static int& Gems() { return Statics().Gems; }
    // Lives (mirror of "Lifes").
    static int& lifes() { return Statics().lifes; }
    // The level last chosen on the map.
    static int& openLevel() { return Statics().openLevel; }
    // Gems of the pack whose store purchase is pending; 0 when none.
    static int& waitedPurchaseGems() { return Statics().waitedPurchaseGems; }
    // Seconds until the next life is granted.
    static float& RestLifeTimer() { return Statics().RestLifeTimer; }
    // Local date and time of the last departure from the map ("2026-12-24T11:14:25"); empty
    // when none is recorded.
    static std::string& DateOfExit() { return Statics().DateOfExit; }

    // The ranges of the stored balances. A stored value outside its range (an edited or
    // damaged file) is read as the nearest bound with one log line, and the operations keep
    // within them: a sum or a difference stops at the bound instead of overflowing.
    static constexpr int kMaxGems = 999'999'999;
    // Stored lives may be above CapOfLife (a cap lowered since); GetLife brings them down.
    static constexpr int kMaxLives = 999;
    static constexpr int kMaxBoostStock = 999;

    // Settings of the scene. Start-up (Awake) reads CapOfLife, FirstGems and testDevice: a
    // builder that changes them sets them on an inactive object and then activates it. The
    // life counter reads the interval when it starts.
    int CapOfLife = 5;                    // most lives a player can hold
    float TotalTimeForRestLifeHours = 0;  // the time to regain one life: hours part,
    float TotalTimeForRestLifeMin = 15;   // minutes part
    float TotalTimeForRestLifeSec = 60;   // and seconds part (the default sum is 16 minutes)
    int FirstGems = 20;                   // gems of the first launch
    int rewardedGems = 5;                 // gems of AddGems(0), the reward of a watched video
    bool losingLifeEveryGame = false;     // when false a won level gives its life back
    RewardedAdsType currentReward = RewardedAdsType::GetLifes;  // what a watched video gives
    // The ingredient kinds; level texts refer to them by index. Levels never change it.
    std::vector<CollectedIngredients> collectedIngredients;
    // A developer's device: every level up to 100 gets a star at start-up. Never set on a
    // player's machine.
    bool testDevice = false;
    // Releasing the key U gives levels 1 to 100 one star (a developer's shortcut; off unless
    // the app is started for development).
    bool developerShortcut = false;

    // Gems = count (within 0 to kMaxGems); stores and flushes.
    void SetGems(int count);
    // Plays the cash sound and adds count gems (rewardedGems when count is 0), at most up to
    // kMaxGems; stores and flushes.
    void AddGems(int count);
    // Plays the cash sound and takes count gems, down to 0 at most (callers check the balance).
    void SpendGems(int count) override;
    int GemBalance() const override { return Gems(); }
    // Adds count lives, at most up to CapOfLife; stores and flushes.
    void AddLife(int count) override;
    // The lives; a count above CapOfLife is first brought down to it, stored and flushed.
    int GetLife();
    // Takes count lives (nothing while none is left), stores the count and flushes.
    void SpendLife(int count) override;
    // Replaces the stock of a boost with count (the caller has spent the price already).
    void BuyBoost(BoostType boostType, int price, int count) override;
    // Takes one from the stock of a boost (a stock of 0 stays 0).
    void SpendBoost(BoostType boostType) override;
    // The stored stock of a boost, within 0 to kMaxBoostStock.
    int BoostStock(BoostType boostType) const override;
    // The stars key of a level: "Level.007.StarsCount", "Level.1234.StarsCount".
    static std::string GetLevelKey(int number);
    // Stores the stars of a level, without a flush.
    void SaveLevelStarsCount(int level, int starsCount);
    // Stores stars for every level from 1 to levelCount, without a flush.
    void SetLevelsStars(int levelCount, int stars);
    // A gem purchase went through: its pending gems are added.
    void PurchaseSucceded();
    // A level was chosen on the map: stored as the one to open, read, and its menu shown;
    // nothing while interface input is off or a menu or shop is in the way.
    void OnLevelClicked(LevelsMap* sender, const LevelReachedEventArgs& args);
    // The life save point: the timer (when above 0), the lives and the departure time now.
    void SaveLifeData();
    // The time to regain one life, in seconds (the sum of the three parts).
    float RestLifeInterval() const {
        return TotalTimeForRestLifeHours * 60 * 60 + TotalTimeForRestLifeMin * 60 + TotalTimeForRestLifeSec;
    }

    // The advert rules, in the order they are looked at (scene data).
    std::vector<AdEvents> adsEvents;
    // The rate dialog that ShowRate shows (scene data; may be null).
    GameObject* rate = nullptr;

    // Lets the advert rules act on a new game state: every rule of that state, counted for
    // the states of a level (GameOver, Pause, Playing, PrepareGame, PreWinAnimations,
    // RegenLevel, Win), every time for the others.
    void CheckAdsEvents(GameState state) override;
    // PrimaryInterstitial: nothing; SecondaryInterstitial: a log line; VideoAdvert: ShowVideo.
    void ShowAdByType(AdType adType);
    void ShowVideo();
    // The second network's log line when flag is true.
    void ShowAds(bool flag);
    void ShowRate();
    // The reward icon with the life picture, when the pending reward is a life.
    void CheckRewardedAds();
    // The current local date and time as departure-time text.
    static std::string NowText();
    // Stores the departure time in DateOfExit.
    void MarkDeparture() override { DateOfExit() = NowText(); }
    bool LosesLifeEveryGame() const override { return losingLifeEveryGame; }
    const std::vector<CollectedIngredients>& IngredientKinds() const override { return collectedIngredients; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

  private:
    // The stored time to the next life, within 0 to the interval.
    float StoredRestLifeTimer() const;
    // Stores the lives, the timer (when above 0, or always) and the departure time, and flushes.
    void WriteLifeData(bool timerEvenWhenZero);

    Subscription levelSelected_;
};

}  // namespace mirlobo
