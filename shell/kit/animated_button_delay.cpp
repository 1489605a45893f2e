#include "shell/kit/animated_button_delay.h"

#include "platform/anim/animator.h"
#include "platform/anim/tween.h"
#include "platform/ui/graphic.h"
#include "shell/audio/sound_base.h"
#include "shell/kit/app_service.h"

namespace mirlobo {

void AnimatedButtonDelay::Awake() {
    clickDelay = 0;  // this button times its own click
    originalScale = transform().localScale;
}

void AnimatedButtonDelay::OnDisable() {
    AnimatedButton::OnDisable();
    transform().localScale = originalScale;
}

void AnimatedButtonDelay::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    PlayPressAnimation();
    if (SoundBase* s = SoundBase::i()) switch (soundType) {
            case SoundType::ButtonLight:
                s->PlayClip("buttonLight");
                break;
            case SoundType::ButtonBubble:
                s->PlayClip("bubbleButton");
                break;
            case SoundType::Button:
                s->PlayClip("button");
                break;
            case SoundType::None:
                break;
        }
    if (delay <= 0) {
        RaiseClick();
        return;
    }
    SetInterfaceInput(false);
    // A delayed call rather than a routine of the button: the input comes back even when the
    // button is hidden or destroyed before the click (a routine would stop with it).
    Ref<AnimatedButtonDelay> self(this);
    Tweens::DelayedCall(delay, [self] {
        SetInterfaceInput(true);
        if (AnimatedButtonDelay* b = self.get()) b->CallOnClickAction();
    });
}

void AnimatedButtonDelay::CallOnClickAction() {
    if (auto* a = GetComponent<Animator>()) {
        a->SetEnabled(false);
        transform().localScale = originalScale;
        a->SetEnabled(true);
    } else {
        transform().localScale = originalScale;
    }
    RaiseClick();
}

void AnimatedButtonDelay::SetGray(bool state) {
    gray_ = state;
    if (graphics.empty()) {
        if (auto* g = GetComponent<Graphic>()) g->gray = state;
        return;
    }
    for (Graphic* g : graphics)
        if (g) g->gray = state;
}

}  // namespace mirlobo
