#pragma once
// The rewarded-video controller: asks the advert network for videos, shows one on request and
// reports, on the main loop, whether the player watched it to the end.
#include <functional>
#include <string>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/services/ad_network.h"

namespace mirlobo {

class AdRewardedVideo : public Component {
  public:
    std::string adUnitId;
    Event<> onAdLoaded;                       // a video has loaded
    std::function<void()> onAdFailedToLoad;   // the last requester's failure callback
    std::function<void()> onAdFailedToPlay;   // failure callback of the current show request
    std::function<void(bool)> onVideoClosed;  // close callback of the current show request
    bool rewarded = false;                    // the network reported the reward of this video

    // The controller of the app's advert manager, or null.
    static AdRewardedVideo* Current();

    void Initialize();
    void RequestRewardBasedVideo();
    void RequestRewardBasedVideo(std::function<void()> onFailedToLoad);
    bool IsLoaded() const;
    // Shows a video when one is loaded (onAdFailed at once otherwise); onClosed(true) comes on
    // the frame after the reward, onClosed(false) when it closed without one.
    void ShowRewardedVideo(std::function<void(bool)> onClosed, std::function<void()> onAdFailed);
    void ShowRewardedVideo() { ShowRewardedVideo({}, {}); }
    // A new launch in this process: no show request or reward is left over.
    void ResetForLaunch();

    void Update() override;
    void OnDestroy() override;

  private:
    void Unsubscribe();
    RewardBasedVideoAd* rewardBasedVideo_ = nullptr;  // the network's shared instance
    std::vector<ListenerId> listeners_;
    AdNetwork* network_ = nullptr;  // the network the listeners were added on
    bool perFrame_ = false;         // the reward is looked for each frame
    int rewardFrame_ = -1;          // the frame the reward notification came in
};

}  // namespace mirlobo
