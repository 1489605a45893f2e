#pragma once
// The failed menu: a lost level offers a continue (a few extra moves or seconds) for gems or,
// once per attempt, for a rewarded video; or the level again, the map, or the main menu.
// It also says what was still missing when the level was lost.
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "shell/kit/popup_window.h"

namespace mirlobo {

class AnimatedButtonDelay;
class Image;
class RectTransform;
class Text;
class WatchVideo;

class MenuFailed : public PopupWindow {
  public:
    // The level information block (level number, score, goal).
    Text* textLevel = nullptr;
    Text* textScore = nullptr;
    Text* textTargetDescription = nullptr;
    Text* TextYouLose = nullptr;
    Text* TextYourScore = nullptr;
    Text* TextTargetScore = nullptr;
    // Why the level ended: out of moves, out of time, or no chain left.
    Text* textReason = nullptr;
    // What was still missing: a caption, one icon with its count per goal left (the entries
    // of a collect goal; the blocks, cages, bombs or points of the others), and the points a
    // star still needed.
    Text* textMissingCaption = nullptr;
    GameObject* missingIcons = nullptr;
    Text* textMissing = nullptr;
    // The rewarded-video block: its button, caption and message line.
    GameObject* watchVideo = nullptr;
    WatchVideo* video = nullptr;
    AnimatedButtonDelay* videoButton = nullptr;
    Text* textVideoButton = nullptr;
    Text* textVideoDetail = nullptr;
    // The gem continue's button (greyed in a copy of the game that cannot save, which spends
    // nothing), caption and price.
    AnimatedButtonDelay* buyButton = nullptr;
    Text* textBuyButton = nullptr;
    Text* textPrice = nullptr;
    // The dialog frame whose height follows the video block.
    RectTransform* window = nullptr;
    Vec2 sizeBig{0, 0};
    Vec2 sizeSmall{0, 0};

    // True once the video continue was offered in the current attempt (one per game).
    static bool& videoDisplayedOnce();
    // A new attempt gets its own video offer.
    static void ResetContinueVideo() { videoDisplayedOnce() = false; }

    void Awake() override;
    void OnShown() override;
    void OnFinished() override;
    void SetWatchVideoUI();
    // The gem continue: the gem shop (or the notice) when the balance is short, else paid.
    void BuyFailed();
    // The continue itself: the extra moves or seconds, and the level plays on.
    void GoOnFailed();
    // The level again, after a possible interstitial advert.
    void Again();
    // Gives the level up to the main menu; the life spent on it is not given back.
    void BackToMap();
    // Back to the level map of this scene.
    void Play();
    void OnBackKey() override { BackToMap(); }

    // Builds the menu (hidden) under the menus' canvas.
    static MenuFailed* Build(GameObject* canvasRoot);

  private:
    void ShowMissingGoals();
};

}  // namespace mirlobo
