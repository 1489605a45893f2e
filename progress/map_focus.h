#pragma once
// The level map as one place of the keyboard and gamepad focus (platform/ui/focus.h): the
// focus stands on a marker and the camera glides to it. Up and Down go to the next and the
// previous level along the path, Page Up and Page Down by kPageLevels; Left and Right leave
// the map for the buttons on that side. Confirm does what a tap on the marker does (a
// locked one refuses as it does). The focus starts on the avatar's level each time the map
// is shown.
#include "platform/core/object.h"
#include "platform/ui/focus.h"

namespace mirlobo {

class MapLevel;

class MapFocus : public Component, public FocusRegion {
  public:
    static constexpr int kPageLevels = 5;

    // The focused marker (the avatar's until the focus moves), or null.
    MapLevel* marker() const;
    // Its level number, 0 for none.
    int number() const;

    // The map is shown, its markers take clicks, and nothing of the interface lies over the
    // middle of the screen (a dialog, the help).
    bool FocusAvailable() const override;
    Rect FocusRect() const override;
    bool FocusStep(Step step) override;
    bool FocusPage(int pages) override;
    void FocusConfirm() override;
    void OnFocusChanged(bool focused, bool shown) override;

    void OnEnable() override;
    void OnDisable() override;

  private:
    // Focuses level `n` (kept within the map's levels) and glides the camera there.
    void Go(int n);
    void Follow() const;
    int number_ = 0;  // 0: the avatar's level
};

}  // namespace mirlobo
