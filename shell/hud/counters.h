#pragma once
// The passive counters of the in-level interface: each reads the game once per frame and
// writes a text. Counter and its children are the newer family; Counter_ picks its rule by
// the name of the object that carries it.
#include <string>

#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace mirlobo {

class Text;
class Outline;
class TargetGUI;

// Alarm and normal colours of the limit counters.
inline constexpr Color kAlarmRed{1, 0, 0, 1};
inline constexpr Color kAlarmWhite{1, 1, 1, 1};
// The normal colour of the Counter_ limit text.
inline constexpr Color kLimitNormal{0.8392157f, 0, 0.76862746f, 1};

// "{0:00}:{1:00}" of a time limit in seconds.
std::string FormatLimitTime(int limit);

class Counter : public Component {
  public:
    Text* text = nullptr;  // the text on the same object
    void Awake() override;
};

// The level score, with its caption.
class CounterScore : public Counter {
  public:
    Text* textScoreTitle = nullptr;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    Subscription languageSet_;  // the title follows a change of language
};

// Moves or time left; red with a white outline near the end, with a warning sound.
class CounterLimit : public Counter {
  public:
    Text* textLimitTitle = nullptr;
    Outline* outline = nullptr;  // the outline of the text
    Color colorText;
    Color colorOutline;
    float lastTime = 0;
    bool alert = false;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void SetAlarmColor(bool state);

    void OnDisable() override;

  private:
    void SetTitle();
    Subscription languageSet_;  // the title follows a change of language
};

class Counter_ : public Component {
  public:
    int ingrTrackNumber = 0;
    int totalCount = 0;  // the goal's initial amount
    Text* txt = nullptr;
    TargetGUI* parentGUI = nullptr;
    bool alert = false;
    float lastTime = 0;

    void Start() override;
    void OnEnable() override;
    void Update() override;

  private:
    void Bind();
    void UpdateLimit();
    void SetDone();
    bool bound_ = false;
};

}  // namespace mirlobo
