#pragma once
// Interface input dispatch. One EventSystem per scene (the last one made is `current`).
// In the engine's Input phase (before any Update) it reads the touches of Input and, for
// each, finds the topmost raycast target under the point among all enabled canvases
// (highest sorting order first, then the reverse of the drawing order) and sends the
// pointer events to the handlers on that object or the nearest ancestor that has one:
//   press     OnPointerDown when the touch begins,
//   drag      OnBeginDrag / OnDrag / OnEndDrag once it moved dragThreshold pixels (to the
//             nearest drag handler; a press handler that is not also the drag handler
//             then gets OnPointerUp and no click),
//   leave     OnPointerExit / OnPointerEnter to the pressed handler when the pressing
//             touch moves off the object it pressed and back onto it,
//   release   OnPointerUp to the pressed handler,
//   click     OnPointerClick when released over an object whose press handler is the
//             one that got the press.
//
// Input switch: SetInput(false) (the component disabled) blocks every interface input:
// no event is sent, a press in progress is released without a click, and a touch that
// began while input was off stays ignored until it ends, even when input comes back.
//
// It also runs the keyboard and gamepad focus after the touches and draws its ring
// (platform/ui/focus.h).
//
// Only `current` (the newest live one) dispatches, so keep one EventSystem alive at a time
// (a persistent one made with the first scene) and switch that one.
//
// Touches and the world below: game input code must not act on a touch that started on
// the interface. Check, for the touch's finger,
//   EventSystem::PointerStartedOnUI(fingerId)  true for the whole life of a touch (its
//                                              Ended frame included) that began over a
//                                              raycast target,
//   EventSystem::IsPointerOverUI(fingerId)     true while the finger is over one now.
// Both are up to date in every Update, and keep tracking while input is switched off
// (a touch on a blocked popup still does not reach the board).
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace mirlobo {

struct PointerEvent {
    int fingerId = 0;
    Vec2 position;                 // screen pixels, origin bottom-left
    Vec2 pressPosition;            // where the touch began
    Vec2 delta;                    // movement since the previous event of this touch
    GameObject* target = nullptr;  // raycast target under the pointer now (may be null)
};

// Implemented by components that take pointer events; the flags say which families.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual bool HandlesPress() const { return true; }  // down, up, click
    virtual bool HandlesDrag() const { return false; }  // begin drag, drag, end drag
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    // The touch that pressed this handler left it, or came back onto it, before its release.
    virtual void OnPointerExit(const PointerEvent&) {}
    virtual void OnPointerEnter(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
};

class EventSystem : public Component {
  public:
    float dragThreshold = 10;                        // screen pixels
    static constexpr int kFocusRingOrder = 1 << 20;  // the ring's overlay, above every canvas

    ~EventSystem() override;
    static EventSystem* current();

    // The input switch; the same as enabling or disabling the component.
    void SetInput(bool on) { SetEnabled(on); }
    bool inputEnabled() const { return isActiveAndEnabled(); }

    static bool PointerStartedOnUI(int fingerId = 0);
    static bool IsPointerOverUI(int fingerId = 0);
    // The object that got the press of that finger's touch, or null.
    GameObject* pressedObject(int fingerId = 0) const;

    // The nearest component on go or above that handles the family, or null.
    static Component* FindPressHandler(GameObject* go);
    static Component* FindDragHandler(GameObject* go);

    void Awake() override;
    void OnDestroy() override;

  private:
    struct Pointer {
        int fingerId = 0;
        Vec2 pressPos, lastPos;
        bool startedOnUI = false;
        bool overUI = false;
        bool ignored = false;  // input was off at its start, or went off during it
        bool ended = false;
        bool dragging = false;
        bool overPress = false;  // over the handler it pressed (a release here clicks)
        Ref<GameObject> pressObject;
        Ref<Component> press, drag;
    };
    void Process();
    void Begin(Pointer& p, Vec2 pos);
    void MoveTo(Pointer& p, Vec2 pos);
    void End(Pointer& p, Vec2 pos, bool canceled);
    void Cancel(Pointer& p);
    Pointer* Find(int fingerId);
    const Pointer* Find(int fingerId) const;

    std::vector<Pointer> pointers_;
    Engine::SystemId system_ = -1;
    int ring_ = -1;  // the focus ring's overlay
};

}  // namespace mirlobo
