#include "shell/ads/watch_video.h"

#include "platform/core/context.h"
#include "platform/io/settings_store.h"
#include "platform/ui/graphic.h"
#include "shell/ads/ad_rewarded_video.h"
#include "shell/kit/animated_button_delay.h"
#include "shell/kit/menu_texts.h"

namespace mirlobo {

namespace {

// The app's rewarded-video controller, asked afresh on every call (the advert manager
// outlives the scenes, the screens do not). Without one no video ever loads, and every load
// fails at once.
class ControllerSource final : public RewardedVideoSource {
  public:
    bool IsLoaded() override {
        AdRewardedVideo* v = AdRewardedVideo::Current();
        return v && v->IsLoaded();
    }
    void Request(std::function<void()> onFailedToLoad) override {
        if (AdRewardedVideo* v = AdRewardedVideo::Current())
            v->RequestRewardBasedVideo(std::move(onFailedToLoad));
        else if (onFailedToLoad)
            onFailedToLoad();
    }
    void Show(std::function<void(bool)> onClosed, std::function<void()> onFailed) override {
        if (AdRewardedVideo* v = AdRewardedVideo::Current())
            v->ShowRewardedVideo(std::move(onClosed), std::move(onFailed));
        else if (onFailed)
            onFailed();
    }
    std::function<void()> SubscribeLoaded(std::function<void()> fn) override {
        AdRewardedVideo* v = AdRewardedVideo::Current();
        if (!v) return {};
        const ListenerId id = v->onAdLoaded.Add(std::move(fn));
        Ref<AdRewardedVideo> ref(v);
        return [ref, id] {
            if (AdRewardedVideo* alive = ref.get()) alive->onAdLoaded.Remove(id);
        };
    }
};

struct VideoSourceSlot {
    ControllerSource controller;
    RewardedVideoSource* installed = nullptr;
};

}  // namespace

RewardedVideoSource& RewardedVideoSource::Current() {
    VideoSourceSlot& slot = Context::Current().Get<VideoSourceSlot>();
    return slot.installed ? *slot.installed : slot.controller;
}

void RewardedVideoSource::Install(RewardedVideoSource* source) {
    Context::Current().Get<VideoSourceSlot>().installed = source;
}

bool WatchVideo::RewardsKept() {
    return Settings::CanSave();
}

void WatchVideo::Setup(const std::string& buttonText, std::function<void()> watched) {
    onVideoWatched = std::move(watched);
    if (textDetail && colorMsg.a == 0) {
        colorMsg = textDetail->color;
        fontSizeMsg = static_cast<int>(textDetail->fontSize);
    }
    if (textButton) textButton->text = buttonText;
    message = showDetail ? MenuText("ByWatching") : "";
    // Without saving no video is asked for: the block only says why.
    if (!RewardsKept() || RewardedVideoSource::Current().IsLoaded())
        UpdateUI();
    else
        AdsNotAvailable();
}

void WatchVideo::UpdateUI() {
    const bool kept = RewardsKept();
    const bool ready = kept && RewardedVideoSource::Current().IsLoaded() && !offerClosed;
    SetButton(ready);
    if (!textDetail) return;
    if (!kept) {
        textDetail->text = MenuText("SavingOff");
        textDetail->color = colorMsgError;
        textDetail->fontSize = static_cast<float>(fontSizeMsg);
        return;
    }
    textDetail->text = message;
    textDetail->color = ready ? colorMsg : colorMsgGrey;
    textDetail->fontSize = static_cast<float>(fontSizeMsg);
}

void WatchVideo::AdsNotAvailable() {
    UpdateUI();
    if (!RewardsKept()) return;
    if (textDetail) {
        textDetail->text = MenuText("AdsNotAvailable");
        textDetail->color = colorMsgError;
        textDetail->fontSize = static_cast<float>(fontSizeError);
    }
    Ref<WatchVideo> self(this);
    RewardedVideoSource::Current().Request([self] {
        if (WatchVideo* w = self.get()) w->OnAdFailedToLoad();
    });
}

void WatchVideo::OnAdFailedToLoad() {
    // One retry at a time: a failure reported while a retry waits (a failed show and a failed
    // load close together) would otherwise start a second chain of retries beside the first.
    if (retry_ != 0 || !isActiveAndEnabled()) return;
    retry_ = StartCoroutine(RetryCR());
}

Routine WatchVideo::RetryCR() {
    co_await WaitForSeconds(kRetrySeconds);
    retry_ = 0;
    // A video that arrived meanwhile is shown as ready, not as missing again (and not asked
    // for a second time).
    if (RewardedVideoSource::Current().IsLoaded())
        UpdateUI();
    else
        AdsNotAvailable();
}

void WatchVideo::SetButton(bool state) {
    if (!animatedButton) return;
    animatedButton->interactable = state;
    animatedButton->SetGray(!state);
}

void WatchVideo::PlayVideo() {
    if (!RewardsKept()) {
        UpdateUI();
        return;
    }
    Ref<WatchVideo> self(this);
    RewardedVideoSource::Current().Show(
        [self](bool completed) {
            if (WatchVideo* w = self.get()) w->OnVideoClosed(completed);
        },
        [self] {
            if (WatchVideo* w = self.get()) w->AdsNotAvailable();
        });
}

void WatchVideo::OnVideoClosed(bool completed) {
    // A video that ended after saving stopped working gives nothing that would be lost.
    if (completed && onVideoWatched && RewardsKept()) {
        // Whatever the reward stores is saved in one step.
        SettingsTransaction reward;
        onVideoWatched();
    }
    UpdateUI();
}

void WatchVideo::OnEnable() {
    Ref<WatchVideo> self(this);
    unsubscribe_ = RewardedVideoSource::Current().SubscribeLoaded([self] {
        if (WatchVideo* w = self.get()) w->UpdateUI();
    });
}

void WatchVideo::OnDisable() {
    if (unsubscribe_) unsubscribe_();
    unsubscribe_ = nullptr;
    // Routines stop with the hidden object; the next set-up asks for a video again.
    retry_ = 0;
}

}  // namespace mirlobo
