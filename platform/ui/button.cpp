/*
 * Turns pointer events into clicks and a pressed look, for a plain button and an animated one. In
 * both, pointer down and enter shrink or tint the button, while up, exit and disabling undo that;
 * the click itself comes from the separate click event or a direct call. A flag in each class
 * pairs every press with one release, which keeps the saved rest scale right.
 */
#include "platform/ui/button.h"

#include "platform/anim/animator.h"
#include "platform/ui/canvas.h"

namespace mirlobo {

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && GroupsInteractable(gameObject());
}

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::Awake() {
    // A graphic assigned beforehand is kept. If none is found either, tinting is skipped.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Button::SetPressed(bool p) {
    // A repeated press would save the shrunken scale as the rest scale: from 1 with a factor of
    // 0.9, the button would come back at 0.9.
    if (p == pressed_) return;
    pressed_ = p;
    if (transition == ButtonTransition::Scale) {
        if (p) {
            restScale_ = transform().localScale;
            transform().localScale = {restScale_.x * pressedScale, restScale_.y * pressedScale, restScale_.z};
        } else {
            transform().localScale = restScale_;
        }
    }
    ApplyTint();
}

void Button::ApplyTint() {
    if (transition != ButtonTransition::ColorTint || !targetGraphic) return;
    // Disabled wins over pressed, so a button switched off while held shows the disabled colour.
    targetGraphic->transitionTint = !IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Button::OnPointerDown(const PointerEvent&) {
    if (IsInteractable()) SetPressed(true);
}

void Button::OnPointerUp(const PointerEvent&) {
    SetPressed(false);
}

void Button::OnPointerClick(const PointerEvent&) {
    Click();
}

// Slid off, the button looks released (a release now would not click); back on, pressed.
void Button::OnPointerExit(const PointerEvent&) {
    SetPressed(false);
}

void Button::OnPointerEnter(const PointerEvent&) {
    if (IsInteractable()) SetPressed(true);
}

void Button::LateUpdate() {
    // Interactability can change without a pointer event, through the flag or a group, so the tint
    // is worked out again here.
    ApplyTint();
}

void Button::OnDisable() {
    SetPressed(false);
    // Comes after SetPressed, whose own tinting may have chosen the disabled colour.
    if (targetGraphic && transition == ButtonTransition::ColorTint)
        targetGraphic->transitionTint = normalColor;
}

// Unlike Button's version this leaves out isActiveAndEnabled, so the callers here test it
// themselves.
bool AnimatedButton::IsInteractable() const {
    return interactable && GroupsInteractable(gameObject());
}

void AnimatedButton::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    PlayPressAnimation();
    if (clickDelay <= 0)
        RaiseClick();
    else
        StartCoroutine(ClickLater(clickDelay));
}

void AnimatedButton::PlayPressAnimation() {
    // An active Animator with the pressed trigger takes over; otherwise the scale is punched in
    // code.
    if (auto* a = GetComponent<Animator>();
        a && a->isActiveAndEnabled() && a->HasParameter(kPressedTrigger)) {
        a->SetTrigger(kPressedTrigger);
        return;
    }
    if (punch_.IsActive()) punch_.Kill(true);  // back to the rest scale before punching again
    const Vec3 s = transform().localScale;
    // The punch is a share of the current scale: at scale 2 it is -0.24 on each axis.
    punch_ = Tweens::PunchScale(transform(), {-0.12f * s.x, -0.12f * s.y, 0}, 0.25f, 0, 1).SetUpdate(true);
}

Routine AnimatedButton::ClickLater(float seconds) {
    co_await WaitForSecondsRealtime(seconds);
    RaiseClick();
}

void AnimatedButton::SetHeld(bool h) {
    // Exit followed by up releases twice; without this check a release with no hold before it
    // would write an outdated rest scale.
    if (h == held_) return;
    held_ = h;
    if (h) {
        // From the rest scale, not from the middle of the last press's punch.
        if (punch_.IsActive()) punch_.Kill(true);
        restScale_ = transform().localScale;
        transform().localScale = {restScale_.x * heldScale, restScale_.y * heldScale, restScale_.z};
    } else {
        transform().localScale = restScale_;
    }
}

// The press waits for the release over the button: pressing Play and letting go elsewhere
// (another button included) must choose nothing, as with a plain button.
void AnimatedButton::OnPointerDown(const PointerEvent&) {
    if (isActiveAndEnabled() && IsInteractable()) SetHeld(true);
}

void AnimatedButton::OnPointerUp(const PointerEvent&) {
    SetHeld(false);
}

void AnimatedButton::OnPointerClick(const PointerEvent&) {
    Press();
}

void AnimatedButton::OnPointerExit(const PointerEvent&) {
    SetHeld(false);
}

void AnimatedButton::OnPointerEnter(const PointerEvent&) {
    if (isActiveAndEnabled() && IsInteractable()) SetHeld(true);
}

void AnimatedButton::OnDisable() {
    // Restores the scale, so a button disabled while held does not come back shrunken.
    SetHeld(false);
}

}  // namespace mirlobo
