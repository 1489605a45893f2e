#include "shell/ads/ad_manager.h"

#include <algorithm>

#include "match/settings_keys.h"
#include "platform/core/log.h"
#include "platform/io/settings_store.h"
#include "shell/ads/ad_rewarded_video.h"
#include "shell/ads/house_ads.h"

namespace mirlobo {

// ---- AdManager ----

void AdManager::Awake() {
    if (i() && i() != this) {
        Destroy(gameObject());
        return;
    }
    i() = this;
    gameObject()->DontDestroyOnLoad();
    Initialize();
}

void AdManager::OnDestroy() {
    // A copy turned away in Awake is destroyed too; this keeps it from clearing the registration
    // and the advert of the manager that stays.
    if (i() != this) return;
    i() = nullptr;
    // The service's interstitial belongs to the network it goes with.
    if (auto& ad = AdInterstitial::interstitial()) ad->Destroy();
    AdInterstitial::interstitial().reset();
}

void AdManager::Initialize() {
    AdNetwork* network = AdNetwork::Current();
    if (!network) {
        Log::Warning("no advert network: no advert will load");
        return;
    }
    // The test identifier is written into the field itself, so a configured one is gone
    // afterwards.
    if (debug || appId.empty()) appId = network->TestAppId();
    network->Initialize(appId);
    if (adRewardedVideo) adRewardedVideo->Initialize();
    if (adInterstitial) adInterstitial->Initialize();
}

AdRequest AdManager::GetAdRequest() const {
    return AdRequest{{kAdTestDeviceSimulator}};
}

void AdManager::ResetForLaunch() {
    // Cards and old callbacks go first. The interstitial has to be dropped before Initialize,
    // which requests a new one only when none is held.
    if (HouseAds* house = HouseAds::i()) house->ResetForLaunch();
    if (adInterstitial) adInterstitial->ResetForLaunch();
    if (adRewardedVideo) adRewardedVideo->ResetForLaunch();
    Initialize();
}

// ---- AdInterstitial ----

void AdInterstitial::Initialize() {
    if (!interstitial()) RequestInterstitial();
    // The count is never above the occasions between two adverts; a stored one outside
    // (an edited file) would hold the adverts back or overflow.
    adOccurrenceCounter() = Settings::GetIntInRange(kInstertitialOccurrenceCounterKey, 0,
                                                    std::max(0, adOccurrence));
}

void AdInterstitial::RequestInterstitial() {
    AdNetwork* network = AdNetwork::Current();
    if (!network) return;
    AdManager* ads = AdManager::i();
    if ((ads && ads->debug) || adUnitId.empty()) adUnitId = network->TestInterstitialUnitId();
    std::shared_ptr<InterstitialAd> ad = network->CreateInterstitial(adUnitId);
    interstitial() = ad;
    // The handler compares this raw pointer and never follows it. Capturing the shared pointer
    // would make the advert own itself through its own event.
    InterstitialAd* raw = ad.get();
    // Loaded, failed to load, opening and leaving the application need nothing here.
    ad->OnAdLoaded.Add([] {});
    ad->OnAdFailedToLoad.Add([](const std::string&) {});
    ad->OnAdOpening.Add([] {});
    ad->OnAdClosed.Add([this, raw] { OnAdClosed(raw); });
    ad->OnAdLeavingApplication.Add([] {});
    ad->LoadAd(ads ? ads->GetAdRequest() : AdRequest{{kAdTestDeviceSimulator}});
}

bool AdInterstitial::IsLoaded() const {
    const auto& ad = interstitial();
    return ad && ad->IsLoaded();
}

void AdInterstitial::Show(std::function<void()> onDone) {
    // An occasion while an advert is on screen (it covers every button, so only code asks)
    // continues at once and counts nothing; taking its callback would lose the first one's.
    if (showing_) {
        if (onDone) onDone();
        return;
    }
    if (!IsLoaded()) {
        // A missing advert uses up no turn.
        RequestInterstitial();
        if (onDone) onDone();
        return;
    }
    ++adOccurrenceCounter();
    // With adOccurrence 2 and a count of 0, the first occasion raises it to 1 and shows nothing;
    // the second reaches 2, shows the advert and sets it back to 0.
    const bool show = adOccurrenceCounter() >= adOccurrence;
    if (show) adOccurrenceCounter() = 0;
    // Stored before anything runs, so the count survives whatever the callback leads to.
    Settings::SetInt(kInstertitialOccurrenceCounterKey, adOccurrenceCounter());
    Settings::Save();
    if (!show) {
        if (onDone) onDone();
        return;
    }
    callback = std::move(onDone);
    showing_ = true;
    // The local copy keeps the advert alive during Show, even if a handler resets the shared
    // pointer.
    auto ad = interstitial();
    ad->Show();
}

void AdInterstitial::OnAdClosed(InterstitialAd* source) {
    auto& ad = interstitial();
    // Only the advert that closed is destroyed, not one that has taken its place in the meantime.
    if (ad && ad.get() == source) {
        ad->Destroy();
        ad.reset();
    }
    showing_ = false;
    RequestInterstitial();
    if (auto done = std::move(callback)) {
        // Cleared before it runs, as the callback may call Show again and store a new one.
        callback = nullptr;
        done();
    }
}

void AdInterstitial::ResetForLaunch() {
    showing_ = false;
    callback = nullptr;
    if (auto& ad = interstitial()) ad->Destroy();
    interstitial().reset();
}

// ---- the services ----

AdManager* CreateAdServices() {
    if (AdManager* ads = AdManager::i()) return ads;
    // The network has to exist before the object is activated, since Initialize gives up without
    // one.
    if (!AdNetwork::Current()) CreateHouseAds();
    const HouseAdsSettings& config = HouseAdsConfig();
    GameObject* go = GameObject::Create("AdManager");
    // Kept inactive until every field is filled in, because Awake reads the identifiers and the
    // controller pointers.
    go->SetActive(false);
    go->DontDestroyOnLoad();
    auto* video = go->AddComponent<AdRewardedVideo>();
    video->adUnitId = config.rewardedUnitId;
    auto* interstitial = go->AddComponent<AdInterstitial>();
    interstitial->adUnitId = config.interstitialUnitId;
    auto* ads = go->AddComponent<AdManager>();
    ads->debug = config.debug;
    ads->appId = config.appId;
    ads->adRewardedVideo = video;
    ads->adInterstitial = interstitial;
    go->SetActive(true);
    return ads;
}

}  // namespace mirlobo
