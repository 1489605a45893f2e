#include "shell/ads/ad_rewarded_video.h"

namespace mirlobo {

// Until the advert network exists no video ever loads: every show fails at once.
AdRewardedVideo* AdRewardedVideo::Current() {
    return nullptr;
}

void AdRewardedVideo::Initialize() {}

void AdRewardedVideo::RequestRewardBasedVideo() {}

void AdRewardedVideo::RequestRewardBasedVideo(std::function<void()> onFailedToLoad) {
    onAdFailedToLoad = std::move(onFailedToLoad);
    RequestRewardBasedVideo();
}

bool AdRewardedVideo::IsLoaded() const {
    return false;
}

void AdRewardedVideo::ShowRewardedVideo(std::function<void(bool)> onClosed,
                                        std::function<void()> onAdFailed) {
    onVideoClosed = std::move(onClosed);
    onAdFailedToPlay = std::move(onAdFailed);
    rewarded = false;
    if (!IsLoaded() && onAdFailedToPlay) onAdFailedToPlay();
}

}  // namespace mirlobo
