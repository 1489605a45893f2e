#pragma once
// Lives that come back over real time: one life per interval, up to the cap, also while the
// app is closed. LIFESAddCounter is the life counter of the map screen: it runs the clock
// (InitScript::RestLifeTimer(), the seconds to the next life) and writes the countdown in
// its label. NextLifeDisplay is a second label elsewhere that repeats that countdown after
// a legend. The save points that carry the clock over a restart are InitScript's.
#include <string>

#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/io/language_table.h"

namespace mirlobo {

class Text;

class LIFESAddCounter : public Component {
  public:
    // The label on this object (found at Start).
    Text* text = nullptr;
    // True while the lives are at the cap.
    bool isFull = false;
    // Seconds to regain one life; replaced at Start from the settings of InitScript.
    float TotalTimeForRestLife = 900;
    // False until the time away was counted since the counter was enabled or the app resumed.
    bool startTimer = false;
    // The language key of the text shown while the lives are full.
    std::string fullLegend{TextKey("Full")};

    // The countdown starts again from a full interval.
    void ResetTimer();
    // The first counter made in this game that is still there, or null.
    static LIFESAddCounter* First();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

  private:
    // Counts the time since the departure; true when the frame clock may take over.
    bool CatchUp();
    // Runs the clock down by seconds; grants a life when it runs out.
    void Tick(double seconds);
    // Seconds since the departure recorded in InitScript::DateOfExit() (none recorded: now).
    double SecondsAway();
};

// "Next life in 12:34" while the lives are below the cap, nothing while they are full.
class NextLifeDisplay : public Component {
  public:
    // The label on this object (found at Start).
    Text* text = nullptr;
    // The language key of the text written before the countdown.
    std::string timeLegend{TextKey("TimeLegend")};
    // The counter whose countdown is repeated; when none is set, LIFESAddCounter::First().
    Ref<LIFESAddCounter> counter;

    void Start() override;
    void Update() override;
};

}  // namespace mirlobo
