#pragma once
// The level-complete menu: the stars won appear one by one with their sounds, then the
// fireworks; the score counts up. Next goes to the next level's pre-level menu (or, after
// the map's last level, to the congratulation screen), Replay plays the level again, and the
// main-menu button (also the back key) leaves for the main menu. And the banner that says
// the goal is reached, before the end-of-level bonus plays.
#include <array>
#include <string>

#include "platform/core/context.h"
#include "platform/core/routine.h"
#include "shell/kit/popup_window.h"

namespace mirlobo {

class Fireworks;
class LevelDetails;
class Text;

namespace prefabs {
inline constexpr std::string_view kCongratulations = "Prefabs/Congratulations";
}

// The steps of the score's count-up: 500 a frame, larger for large scores so that the count
// never takes much more than kScoreCountFrames frames.
inline constexpr int kScoreCountStep = 500;
inline constexpr int kScoreCountFrames = 90;
int ScoreCountStep(int score);

class PanelComplete : public PopupWindow {
  public:
    static PanelComplete*& instance() { return InstanceRef<PanelComplete>(); }
    static constexpr float kWait = 0.25f;

    LevelDetails* levelDetails = nullptr;  // on the menu's own object
    std::array<GameObject*, 3> stars{};    // the won stars' pictures
    Text* textCompleateHeader = nullptr;
    Text* textYourScore = nullptr;
    Fireworks* fireworks = nullptr;

    // Registered as instance when built; a panel that goes (shown or not) clears it.
    ~PanelComplete() override;
    void OnShown() override;
    // Hides the fireworks, then closes.
    void CloseMenu(std::function<void()> onClosed = {}) override;
    void NextLevel();
    void Replay();
    void BackToMenu();
    void OnBackKey() override { BackToMenu(); }

    static PanelComplete* Build(GameObject* canvasRoot);

  private:
    Routine StarsRoutine();
    Routine ScoreRoutine();
    std::string heldBest_;  // the best score's line, shown when the count reaches it
};

// The menu shown after the last level of the map.
class MenuCongratulations : public PopupWindow {
  public:
    Text* textHeader = nullptr;
    Text* textCongratz = nullptr;
    Text* textMessage = nullptr;
    Text* textMoreLevels = nullptr;
    Text* textButtonOk = nullptr;

    void OnShown() override;
};

// The banner "Goal reached!" (hidden).
GameObject* BuildPreCompleteBanner(GameObject* canvasRoot);

// Registers the congratulation screen's template (and the fireworks').
void RegisterMenuPrefabs();

}  // namespace mirlobo
