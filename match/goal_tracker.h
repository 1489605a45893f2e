#pragma once
// The goal tracker: what a level has reached of its goal beyond the level's own counters
// (the stars won, the bombs collected and those still flying to the goal display, whether a
// collected piece is in the air). The score is the game's, kept by the board controller's
// statics. Owned by the board controller, which counts through these verbs.
namespace mirlobo {

class GoalTracker {
  public:
    int stars() const { return stars_; }
    int TargetBombs() const { return TargetBombs_; }
    // Bombs destroyed whose flights to the goal display are still in the air. They count for
    // the goal already (TargetBombs only rises when a flight lands), so the check at the end of
    // a move sees every bomb the move collected.
    int bombsFlying() const { return bombsFlying_; }
    // The bombs that count for the goal: collected and still flying.
    int BombsCounted() const { return TargetBombs_ + bombsFlying_; }
    // A collected piece flies to the goal display.
    bool ingredientFly() const { return ingredientFly_; }

    // A new level is prepared.
    void ResetStars() { stars_ = 0; }
    void ResetBombs() { TargetBombs_ = bombsFlying_ = 0; }
    // The score passed the threshold of star n: stars never fall during a level.
    void ReachStar(int n) {
        if (stars_ < n) stars_ = n;
    }
    void BombFlightStarted() { ++bombsFlying_; }
    void BombFlightLanded() {
        if (bombsFlying_ > 0) bombsFlying_ -= 1;  // a flight from before the level was prepared again
        TargetBombs_ += 1;
    }
    void SetIngredientFly(bool flying) { ingredientFly_ = flying; }

    // Test set-up only: a level's end state without playing up to it.
    void SetStarsForTest(int n) { stars_ = n; }
    void SetTargetBombsForTest(int n) { TargetBombs_ = n; }

  private:
    int stars_ = 0;
    int TargetBombs_ = 0;
    int bombsFlying_ = 0;
    bool ingredientFly_ = false;
};

}  // namespace mirlobo
