#pragma once
// A boost button as the board controller sees it: its kind, and the lock that keeps it from
// being pressed while another boost is armed. The buttons of the boost bar and of the
// pre-level menu (BoostIcon) are these; the controller's placeholder for "none armed" is one
// of kind None that belongs to no object. The effect objects of the board boosts are
// BoostEffects.
#include "board/types.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace mirlobo {

class BoostButton : public Component {
  public:
    virtual BoostType Kind() const = 0;
    // Shows the button as not usable (half transparent, indicator hidden) / usable again.
    virtual void Lock() = 0;
    virtual void UnLock() = 0;
};

// The placeholder that the controller's armed-boost property returns when nothing is armed.
class NoBoostButton final : public BoostButton {
  public:
    BoostType Kind() const override { return BoostType::None; }
    void Lock() override {}
    void UnLock() override {}
};

class Square;

// The effect object of a board boost as the controller sees it: the controller makes it from
// the boost's template and gives it the tapped square; the effect (BoostAnimation) does the rest.
class BoostEffect : public Component {
  public:
    Ref<Square> square;  // the tapped square
};

}  // namespace mirlobo
