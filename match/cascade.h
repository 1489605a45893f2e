#pragma once
// The cascade's bookkeeping: how many cascade routines run (destruction passes, falls,
// refills), whether the board was declared stuck, and the reshuffles in a row that left it
// without a chain. Owned by the board controller, whose cascade and reshuffle routines count
// through these verbs.
namespace mirlobo {

class Cascade {
  public:
    // FallingDown routines under way.
    int cascadesRunning() const { return cascadesRunning_; }
    // The board was declared stuck (no chain left) during this level.
    bool noMatches() const { return noMatches_; }
    // Reshuffles in a row that left the board without a chain (reset when a search finds one).
    int reshufflesWithoutChain() const { return reshufflesWithoutChain_; }

    // Counts a cascade routine while it lives (also when the routine is stopped), so that
    // nothing else unblocks the board in the middle of a cascade.
    class Running {
      public:
        explicit Running(Cascade& c) : n_(c.cascadesRunning_) { ++n_; }
        ~Running() { --n_; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

      private:
        int& n_;
    };

    // A level was loaded: a new board, not stuck, no reshuffle yet.
    void NewLevel() {
        noMatches_ = false;
        reshufflesWithoutChain_ = 0;
    }
    void DeclareStuck() { noMatches_ = true; }
    void Reshuffled() { ++reshufflesWithoutChain_; }
    // A search found a chain, or a continue starts the count of reshuffles again.
    void ChainFound() { reshufflesWithoutChain_ = 0; }

    // Test set-up only: a run of fruitless reshuffles without playing them.
    void SetReshufflesForTest(int n) { reshufflesWithoutChain_ = n; }

  private:
    int cascadesRunning_ = 0;
    bool noMatches_ = false;
    int reshufflesWithoutChain_ = 0;
};

}  // namespace mirlobo
