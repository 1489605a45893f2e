#pragma once
// The board as one place of the keyboard and gamepad focus (platform/ui/focus.h), first in
// the level screen's order: while it has the focus the board's own cursor reads the
// directions and Confirm (the focus moves by Tab only, to the buttons around the board,
// and back; Focus::KeysTaken() is false meanwhile). On the level interface's object: it
// joins while the level shows.
#include "platform/core/object.h"
#include "platform/ui/focus.h"

namespace mirlobo {

class BoardFocus : public Component, public FocusRegion {
  public:
    // A level is on and nothing of the interface lies over the middle of the screen.
    bool FocusAvailable() const override;
    Rect FocusRect() const override;  // the middle of the screen
    bool FocusRing() const override { return false; }
    bool OwnsKeys() const override { return true; }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace mirlobo
