#pragma once
// The rewarded-video block of the life shop, the gem shop and the failed menu: a video
// button that is clickable only while a video is loaded, and a message line under it that
// says what the video gives, or in red that no video is available (a new one is asked for
// then, again every few seconds while loading fails). A copy of the game that cannot save
// gives no rewards (they would be gone at its next start): the button stays greyed and the
// line says so.
#include <functional>
#include <string>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace mirlobo {

class AnimatedButtonDelay;
class Text;

// What the block asks of the rewarded videos: the app's controller, or a stand-in a test
// installs.
class RewardedVideoSource {
  public:
    virtual ~RewardedVideoSource() = default;
    virtual bool IsLoaded() = 0;
    // Asks for a new video; onFailedToLoad comes when none can be loaded.
    virtual void Request(std::function<void()> onFailedToLoad) = 0;
    // onClosed(true) after a video watched to the end, onClosed(false) after an early close;
    // onFailed when none could be shown.
    virtual void Show(std::function<void(bool)> onClosed, std::function<void()> onFailed) = 0;
    // Calls fn each time a video has loaded; the returned call ends that.
    virtual std::function<void()> SubscribeLoaded(std::function<void()> fn) = 0;

    // The stand-in when one is installed, else the app's rewarded-video controller.
    static RewardedVideoSource& Current();
    // Installs a stand-in for this game (null: back to the app's controller).
    static void Install(RewardedVideoSource* source);
};

class WatchVideo : public Component {
  public:
    static constexpr float kRetrySeconds = 5;  // game seconds between two load attempts

    Text* textButton = nullptr;  // the video button's caption
    Text* textDetail = nullptr;  // the message line under the button
    AnimatedButtonDelay* animatedButton = nullptr;
    bool showDetail = true;  // the message line says what the video gives
    Color colorMsgGrey{0.5f, 0.5f, 0.5f, 1};
    Color colorMsgError{1, 0, 0, 1};
    int fontSizeError = 50;
    // The message line's own look, taken from it at the first set-up.
    Color colorMsg{0, 0, 0, 0};
    int fontSizeMsg = 0;
    std::string message;
    std::function<void()> onVideoWatched;  // the reward of the screen that shows the block
    // Set by a screen that takes no more rewards now (the life shop at the cap of lives):
    // the button stays greyed whether or not a video is loaded.
    bool offerClosed = false;

    // False in a copy of the game that cannot save: no video is offered.
    static bool RewardsKept();

    void Setup(const std::string& buttonText, std::function<void()> onVideoWatched);
    void UpdateUI();
    void AdsNotAvailable();
    void OnAdFailedToLoad();
    void SetButton(bool state);
    // The video button.
    void PlayVideo();
    void OnVideoClosed(bool completed);

    // While shown, a video that loads makes the button clickable at once.
    void OnEnable() override;
    void OnDisable() override;

    // A retry of the load is waiting.
    bool retryPending() const { return retry_ != 0; }

  private:
    Routine RetryCR();
    std::function<void()> unsubscribe_;
    RoutineId retry_ = 0;
};

}  // namespace mirlobo
