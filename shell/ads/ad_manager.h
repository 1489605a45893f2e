#pragma once
// The advertising service kept for the whole run: initialises the advert network and owns the
// interstitial and the rewarded-video controllers.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/context.h"
#include "platform/core/object.h"
#include "platform/services/ad_network.h"

namespace mirlobo {

class AdInterstitial;
class AdRewardedVideo;

class AdManager : public Component {
  public:
    static AdManager*& i() { return InstanceRef<AdManager>(); }  // one per context

    bool debug = true;  // the network's test identifiers replace the configured ones
    std::string appId;  // the application id (a setting)
    AdRewardedVideo* adRewardedVideo = nullptr;
    AdInterstitial* adInterstitial = nullptr;

    // Registers as i (a later copy removes its own object), then Initialize.
    void Awake() override;
    void OnDestroy() override;
    // The network is initialised with the application id (the test one in debug mode or when
    // none is set), then the two controllers.
    void Initialize();
    AdRequest GetAdRequest() const;
    // A new launch in this process: no card, callback or reward is left over, and the network
    // and the controllers start again as at a start-up.
    void ResetForLaunch();
};

// Interstitial adverts between two screens, thinned out by an occurrence counter.
class AdInterstitial : public Component {
  public:
    // The interstitial and the counter are shared by every controller of the game.
    struct Statics {
        std::shared_ptr<InterstitialAd> interstitial;
        int adOccurrenceCounter = 0;
    };
    static Statics& statics() { return Context::Current().Get<Statics>(); }
    static int& adOccurrenceCounter() { return statics().adOccurrenceCounter; }
    static std::shared_ptr<InterstitialAd>& interstitial() { return statics().interstitial; }

    std::string adUnitId;            // a setting; the test unit in debug mode or when empty
    int adOccurrence = 2;            // an advert on every adOccurrence-th occasion
    std::function<void()> callback;  // runs when the shown advert closes

    void Initialize();
    void RequestInterstitial();
    // An occasion for an advert: shows one when one is loaded and its turn has come, and
    // runs the callback when it closes; otherwise the callback runs at once.
    void Show(std::function<void()> onDone);
    // Whether an advert is loaded now.
    bool IsLoaded() const;
    // An advert is on screen now.
    bool showing() const { return showing_; }
    void ResetForLaunch();

  private:
    void OnAdClosed(InterstitialAd* source);
    bool showing_ = false;
};

// The advert service with its controllers and the house network it talks to (unless a
// network is installed already), kept for the whole run; the one that exists when there is
// one. Reads the house network's settings (HouseAdsConfig) for the identifiers.
AdManager* CreateAdServices();

}  // namespace mirlobo
