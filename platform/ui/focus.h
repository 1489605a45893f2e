#pragma once
// The keyboard and gamepad focus of the interface: one thing at a time has it, a button or a
// focus region (something that is not a button and takes the focus as a whole, such as the
// level map's markers or the board), and a ring around it shows it.
//
// What can take the focus is found, not listed: every Button and AnimatedButton that is
// shown, interactable and on top where it is drawn (a touch on its middle would reach it,
// so a button under a dialog's shade, clipped away or off the screen cannot), and every
// registered region that says it is available. Screens join by themselves.
//
// Moves (InputActions): FocusNext / FocusPrev (Tab, Shift+Tab) go through the regions,
// then the buttons in reading order (rows from the top, each from the left), round; the
// directions go to the nearest button or region that way; Page Up / Down go to a region
// that pages (the map). Confirm presses the focused button through its own pointer path
// (down when the key goes down, up and click when it comes up over the same focus), so its
// look, sound, delay and input block are a touch's; nothing is pressed while the event
// system's input is off. A region that holds the focus gets the moves first.
//
// When the focused thing can no longer take the focus but still exists (a dialog opened
// over it) it is remembered; when the dialog goes, the newest remembered one that can take
// the focus again gets it back. Otherwise the focus goes to the new screen's first: its
// button marked FocusFirst, else its first region, else its first button in reading order.
//
// The ring hides while the pointer is used (InputActions::pointerLast) and the first action
// key after that only shows it again (it moves nothing and presses nothing).
//
// The current EventSystem runs the focus once per frame after its touches (Process) and
// draws the ring over every canvas.
#include <vector>

#include "platform/core/input_actions.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/render_device.h"

namespace mirlobo {

// Something other than a button that takes the focus as one place of the focus order. It
// registers while it can be focused at all (Focus::AddRegion / RemoveRegion, from OnEnable
// and OnDisable: it must be gone before it is destroyed) and says each frame whether it is
// available.
class FocusRegion {
  public:
    virtual ~FocusRegion();
    virtual bool FocusAvailable() const = 0;
    // Where the focused part is, in screen pixels (origin bottom-left): the ring goes
    // around it and the directions move from it.
    virtual Rect FocusRect() const = 0;
    // The ring is drawn (false: the region shows its focus its own way).
    virtual bool FocusRing() const { return true; }
    // The region reads the directions and Confirm itself while it has the focus: the focus
    // neither moves by them nor presses (the board's cursor). Tab still moves on.
    virtual bool OwnsKeys() const { return false; }
    // A direction step while focused: true when the region used it (the focus stays).
    virtual bool FocusStep(Step step) {
        (void)step;
        return false;
    }
    // Page Up (+1) / Page Down (-1): true when used. A region that pages takes the focus
    // from a button on Page Up / Down.
    virtual bool FocusPage(int pages) {
        (void)pages;
        return false;
    }
    // Confirm released while focused (the press of a button).
    virtual void FocusConfirm() {}
    // Told when the region gets or loses the focus, and when the ring shows or hides.
    virtual void OnFocusChanged(bool focused, bool shown) {
        (void)focused;
        (void)shown;
    }
};

// Marks the button that a screen focuses first.
class FocusFirst : public Component {};

// One place of the focus order: a button (Button or AnimatedButton) or a region.
struct FocusItem {
    Component* button = nullptr;
    FocusRegion* region = nullptr;
    bool operator==(const FocusItem&) const = default;
    explicit operator bool() const { return button || region; }
};

class Focus {
  public:
    static void AddRegion(FocusRegion* region);
    static void RemoveRegion(FocusRegion* region);

    // What has the focus now (kept up to date by Process; Refresh brings it up to date at once).
    static FocusItem current();
    static GameObject* currentButton();  // the focused button's object, or null
    static bool shown();                 // the ring is shown (keys in use)
    static bool IsFocused(const FocusRegion* region);
    // The directions and Confirm are the focus's now: it is on a button, or on a region
    // that does not read them itself. Other readers of those keys (a board cursor) leave
    // them alone then.
    static bool KeysTaken();
    // Everything that can take the focus now, in the focus order.
    static std::vector<FocusItem> Candidates();
    // Whether a button can take the focus now (see the top of this file).
    static bool CanFocus(const Component* button);
    // Gives the focus to a button or a region (nothing when it cannot take it).
    static void Set(FocusItem item);
    // Checks the focus now: a lost one goes as described above.
    static void Refresh();

    // Engine side, from the current EventSystem: once per frame after its touches;
    // `inputOn` is its input switch.
    static void Process(bool inputOn);
    // Draws the ring (from the EventSystem's overlay above every canvas).
    static void Draw(RenderDevice& device);
    static void Reset();  // forgets the focus and what it remembers
    // A context that no key or pad reaches (the bot's plays) turns the focus off: it then
    // follows nothing and draws nothing, and costs nothing a frame (it would look under the
    // board's middle for a covering panel every frame). On by default; Reset keeps it.
    static void SetEnabled(bool on);
    static bool enabled();
};

}  // namespace mirlobo
