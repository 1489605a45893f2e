#pragma once
// Buttons. Button clicks when a touch that pressed it is released over it. AnimatedButton
// (the kit's animated button) acts on the press itself: it plays its press animation and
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

    bool IsInteractable() const;
    // The press: ignored unless active and interactable; plays the press animation and
    // raises onClick after clickDelay. Derived buttons replace it.
    virtual void Press();
    // The trigger "Pressed" on the object's Animator when it has that parameter, else a
    // short scale punch (real time, so it also plays while the game is paused).
    void PlayPressAnimation();
    void RaiseClick() { onClick.Invoke(); }

    // Inside a ScrollRect the press waits for a click (a release without a drag), so
    // dragging a list never presses the buttons in it; elsewhere it is the pointer down.
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerClick(const PointerEvent&) override;

  private:
    bool InScrollRect() const;
    Routine ClickLater(float seconds);
    TweenHandle punch_;
};

}  // namespace mirlobo
