#pragma once
// The score bar with its three star markers, and the limit's label and picture.
#include <array>
#include <string>
#include <vector>

#include "match/level_hud.h"
#include "platform/core/context.h"
#include "platform/core/object.h"

namespace mirlobo {

class Text;
class Slider;
class Image;

class ProgressBar : public Component, public LevelScoreBar {
  public:
    static ProgressBar*& instance() { return InstanceRef<ProgressBar>(); }  // one per context
    // Length of the bar in its own units; the markers sit at the thresholds' fractions.
    static constexpr float kLength = 676;

    Text* textLevel = nullptr;
    std::array<GameObject*, 3> stars{};  // markers; the first child of each is the lit star
    Slider* slider = nullptr;

    void OnEnable() override;
    void OnDestroy() override;
    void ResetBar() override;
    void UpdateDisplay(float x);
    void AddValue(float x);
    bool IsFull() const;
    void PrepareStars() override;
};

// "MOVES" or "TIME" above the limit.
class MovesLabel : public Component {
  public:
    void OnEnable() override;
};

// The limit's picture: sprites[0] on move levels, sprites[1] on time levels.
class MovesTime : public Component {
  public:
    std::vector<std::string> sprites{"icon_moves", "icon_time"};
    void OnEnable() override;

  private:
    Routine ShowSprite();
};

}  // namespace mirlobo
