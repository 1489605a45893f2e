#include "shell/ads/ad_rewarded_video.h"

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "shell/ads/ad_manager.h"

namespace mirlobo {

AdRewardedVideo* AdRewardedVideo::Current() {
    AdManager* ads = AdManager::i();
    return ads ? ads->adRewardedVideo : nullptr;
}

void AdRewardedVideo::Unsubscribe() {
    // The listeners go only while their network is still the installed one: a network that
    // went first took its notifications with it.
    if (rewardBasedVideo_ && network_ && AdNetwork::Current() == network_) {
        RewardBasedVideoAd& v = *rewardBasedVideo_;
        size_t k = 0;
        for (Event<>* e : {&v.OnAdLoaded, &v.OnAdOpening, &v.OnAdStarted, &v.OnAdRewarded, &v.OnAdClosed,
                           &v.OnAdLeavingApplication})
            if (k < listeners_.size()) e->Remove(listeners_[k++]);
        if (k < listeners_.size()) v.OnAdFailedToLoad.Remove(listeners_[k]);
    }
    listeners_.clear();
    rewardBasedVideo_ = nullptr;
    network_ = nullptr;
}

void AdRewardedVideo::Initialize() {
    perFrame_ = false;
    Unsubscribe();
    network_ = AdNetwork::Current();
    if (!network_) return;
    rewardBasedVideo_ = &network_->RewardBasedVideo();
    RewardBasedVideoAd& v = *rewardBasedVideo_;
    // Notifications come whenever the network sends them; none grants anything itself.
    listeners_.push_back(v.OnAdLoaded.Add([this] { onAdLoaded.Invoke(); }));
    listeners_.push_back(v.OnAdOpening.Add([] {}));
    listeners_.push_back(v.OnAdStarted.Add([] {}));
    listeners_.push_back(v.OnAdRewarded.Add([this] {
        // Only a flag: the reward is granted on the next frame of the main loop.
        rewarded = true;
        rewardFrame_ = Time::frameCount();
    }));
    listeners_.push_back(v.OnAdClosed.Add([this] {
        RequestRewardBasedVideo();
        if (!rewarded && onVideoClosed) onVideoClosed(false);
    }));
    listeners_.push_back(v.OnAdLeavingApplication.Add([] {}));
    listeners_.push_back(v.OnAdFailedToLoad.Add([this](const std::string& message) {
        Log::Info("OnAdFailedToLoad. Message: {}", message);
        if (onAdFailedToLoad) onAdFailedToLoad();
    }));
    RequestRewardBasedVideo();
}

void AdRewardedVideo::RequestRewardBasedVideo() {
    AdManager* ads = AdManager::i();
    if (!rewardBasedVideo_ || !network_) return;
    if ((ads && ads->debug) || adUnitId.empty()) adUnitId = network_->TestRewardedUnitId();
    rewardBasedVideo_->LoadAd(ads ? ads->GetAdRequest() : AdRequest{{kAdTestDeviceSimulator}}, adUnitId);
}

void AdRewardedVideo::RequestRewardBasedVideo(std::function<void()> onFailedToLoad) {
    onAdFailedToLoad = std::move(onFailedToLoad);
    RequestRewardBasedVideo();
}

bool AdRewardedVideo::IsLoaded() const {
    return rewardBasedVideo_ && rewardBasedVideo_->IsLoaded();
}

void AdRewardedVideo::ShowRewardedVideo(std::function<void(bool)> onClosed,
                                        std::function<void()> onAdFailed) {
    onVideoClosed = std::move(onClosed);
    onAdFailedToPlay = std::move(onAdFailed);
    rewarded = false;
    if (!IsLoaded()) {
        if (onAdFailedToPlay) onAdFailedToPlay();
        return;
    }
    perFrame_ = true;
    rewardBasedVideo_->Show();
}

void AdRewardedVideo::Update() {
    // The frame after the reward notification at the earliest, whichever of the network and
    // this controller runs first in a frame.
    if (!perFrame_ || !rewarded || Time::frameCount() <= rewardFrame_) return;
    perFrame_ = false;
    rewarded = false;
    if (onVideoClosed) onVideoClosed(true);
}

void AdRewardedVideo::ResetForLaunch() {
    perFrame_ = false;
    rewarded = false;
    onVideoClosed = nullptr;
    onAdFailedToPlay = nullptr;
    onAdFailedToLoad = nullptr;
}

void AdRewardedVideo::OnDestroy() {
    Unsubscribe();
}

}  // namespace mirlobo
