#pragma once
// Buttons. Both act only when a touch that pressed them is released over them: a press
// that slides off and lifts elsewhere (on another button too) does nothing. While pressed
// they look pressed, and stop looking so while the touch is off them. Button clicks on that
// release; AnimatedButton (the kit's animated button) plays its press animation then and
// raises onClick shortly after.
#include "platform/anim/tween.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"

namespace mirlobo {

enum class ButtonTransition { None, ColorTint, Scale };

class Button : public Component, public PointerHandler {
  public:
    bool interactable = true;
    Event<> onClick;
    ButtonTransition transition = ButtonTransition::ColorTint;
    Ref<Graphic> targetGraphic;  // tinted by the colour transition; default: the Graphic on this object
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 0.92f;  // of the Scale transition, applied to the object's local scale

    // Interactable, enabled on an active object, and allowed by the canvas groups above.
    bool IsInteractable() const;
    bool pressed() const { return pressed_; }
    // Raises onClick as a click would (when interactable).
    void Click();

    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerClick(const PointerEvent&) override;
    void OnPointerExit(const PointerEvent&) override;
    void OnPointerEnter(const PointerEvent&) override;
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

  private:
    void SetPressed(bool p);
    void ApplyTint();
    bool pressed_ = false;
    Vec3 restScale_{1, 1, 1};
};

class AnimatedButton : public Component, public PointerHandler {
  public:
    static constexpr const char* kPressedTrigger = "Pressed";

    bool interactable = true;
    Event<> onClick;
    float clickDelay = 0.1f;  // real seconds from the press to onClick; 0 raises it at once

    float heldScale = 0.92f;  // of the local scale while a touch holds the button down

    bool IsInteractable() const;
    // True while a touch that pressed the button is down on it.
    bool held() const { return held_; }
    // The press, run by a release over the button: ignored unless active and interactable;
    // plays the press animation and raises onClick after clickDelay. Derived buttons
    // replace it.
    virtual void Press();
    // The trigger "Pressed" on the object's Animator when it has that parameter, else a
    // short scale punch (real time, so it also plays while the game is paused).
    void PlayPressAnimation();
    void RaiseClick() { onClick.Invoke(); }

    // Down shows the button held (smaller); the release over it presses it. A touch that
    // slides off lets it go until it comes back; dragging a list that holds the button
    // (a drag handler taking the touch) releases it without a press.
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerClick(const PointerEvent&) override;
    void OnPointerExit(const PointerEvent&) override;
    void OnPointerEnter(const PointerEvent&) override;
    void OnDisable() override;

  private:
    void SetHeld(bool h);
    Routine ClickLater(float seconds);
    TweenHandle punch_;
    bool held_ = false;
    Vec3 restScale_{1, 1, 1};
};

}  // namespace mirlobo
