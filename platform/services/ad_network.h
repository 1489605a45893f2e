#pragma once
// The advertising network the game talks to: interstitial adverts and rewarded videos. Every
// operation returns at once; results come back as notifications, raised whenever the network
// chooses (on the main loop). A desktop build fills it with the house network of the shell; a
// phone build puts a real SDK behind the same interface.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/event.h"

namespace mirlobo {

// The test-device declaration every request carries: the emulator.
inline constexpr char kAdTestDeviceSimulator[] = "SIMULATOR";

struct AdRequest {
    std::vector<std::string> testDevices;
};

// One interstitial advert of one ad unit.
class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    Event<> OnAdLoaded;
    Event<const std::string&> OnAdFailedToLoad;  // the network's message
    Event<> OnAdOpening;
    Event<> OnAdClosed;
    Event<> OnAdLeavingApplication;

    virtual const std::string& adUnitId() const = 0;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    // Releases the advert; it raises nothing afterwards.
    virtual void Destroy() = 0;
};

// The network's one rewarded-video instance.
class RewardBasedVideoAd {
  public:
    virtual ~RewardBasedVideoAd() = default;
    Event<> OnAdLoaded;
    Event<const std::string&> OnAdFailedToLoad;  // the network's message
    Event<> OnAdOpening;
    Event<> OnAdStarted;
    Event<> OnAdRewarded;
    Event<> OnAdClosed;
    Event<> OnAdLeavingApplication;

    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

class AdNetwork {
  public:
    virtual ~AdNetwork() = default;
    virtual void Initialize(const std::string& appId) = 0;
    // A new interstitial for an ad unit; shared, so a notification being raised keeps it alive.
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
    virtual RewardBasedVideoAd& RewardBasedVideo() = 0;
    // The network's public test identifiers, used in debug mode.
    virtual std::string TestAppId() const = 0;
    virtual std::string TestInterstitialUnitId() const = 0;
    virtual std::string TestRewardedUnitId() const = 0;

    // The network of this context (null: none installed). Not owned.
    static AdNetwork*& Current();
};

}  // namespace mirlobo
