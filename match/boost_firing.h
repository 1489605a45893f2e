#pragma once
// The boost firing: the armed in-level boost, the one whose board effect runs, and the
// pre-level boosts chosen for the level being prepared. Owned by the board controller, which
// arms, spends and fires through these verbs; the buttons and the effects call the
// controller's verbs, never the state.
#include <utility>

#include "board/types.h"
#include "match/boost_button.h"
#include "platform/core/handle.h"

namespace mirlobo {

class BoostFiring {
  public:
    // The armed in-level button, or the placeholder of kind None when none is armed.
    BoostButton* ActivatedBoost() const { return activatedBoost_ ? activatedBoost_.get() : emptyBoostIcon(); }
    BoostButton* emptyBoostIcon() const { return &noBoost_; }
    bool Armed() const { return static_cast<bool>(activatedBoost_); }
    // The button whose board effect is running, or null.
    BoostButton* waitingBoost() const { return waitingBoost_.get(); }
    // 1 when the colour-mix pre-level boost is selected; the striped pieces the pre-level
    // boost makes (2) when it is selected.
    int BoostColorfullBomb() const { return BoostColorfullBomb_; }
    int BoostStriped() const { return BoostStriped_; }

    void Arm(BoostButton* v) { activatedBoost_ = v; }
    // Drops the armed boost without spending it.
    void Disarm() { activatedBoost_.reset(); }
    // The armed boost's board effect starts: it becomes the waiting one.
    void StartEffect() { waitingBoost_ = activatedBoost_.get(); }
    // The running effect takes its boost (and the board no longer waits for one).
    BoostButton* TakeWaitingBoost() {
        BoostButton* b = waitingBoost_.get();
        waitingBoost_.reset();
        return b;
    }
    // A pre-level boost chosen on the pre-level menu (Colorful_bomb or Stripes; others are
    // not pre-level boosts and change nothing).
    void SelectPreBoost(BoostType type) {
        if (type == BoostType::Colorful_bomb) BoostColorfullBomb_ = 1;
        if (type == BoostType::Stripes) BoostStriped_ = kPreLevelStripes;
    }
    void ClearPreBoosts() { BoostColorfullBomb_ = BoostStriped_ = 0; }
    // The level starts: the chosen pre-level boosts are handed over once.
    bool TakeColorMix() { return std::exchange(BoostColorfullBomb_, 0) >= 1; }
    int TakeStriped() { return std::exchange(BoostStriped_, 0); }

  private:
    static constexpr int kPreLevelStripes = 2;
    mutable NoBoostButton noBoost_;  // the placeholder of "none armed"; it holds no state
    Ref<BoostButton> activatedBoost_;
    Ref<BoostButton> waitingBoost_;
    int BoostColorfullBomb_ = 0;
    int BoostStriped_ = 0;
};

}  // namespace mirlobo
